/*
 * Ties the four component classes of the upgrades plate and panel to string names in the component
 * registry. Each name equals its class name, but renaming a class leaves its string unchanged.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/UI/Upgrades/UpgradesActivator.h"
#include "game/UI/Upgrades/UpgradesItem.h"
#include "game/UI/Upgrades/UpgradesPanel.h"
#include "game/UI/Upgrades/UpgradesPanelActivator.h"

namespace game {

void RegisterUpgradesUITypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<UpgradesPanel>("UpgradesPanel");
  registry.RegisterComponent<UpgradesItem>("UpgradesItem");
  registry.RegisterComponent<UpgradesActivator>("UpgradesActivator");
  registry.RegisterComponent<UpgradesPanelActivator>("UpgradesPanelActivator");
}

}  // namespace game
