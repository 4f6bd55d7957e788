/*
 * Enters the component types of this folder in the registry, each under a string equal to its
 * class name. The strings are separate literals, so renaming a class does not change the name it
 * is registered under.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Utils/DisableOnProgress.h"
#include "game/Utils/EnableOnProgress.h"
#include "game/Utils/EnableTargetsOnProgress.h"
#include "game/Utils/FinishZone.h"
#include "game/Utils/FlagWatcher.h"
#include "game/Utils/ObstacleUpdater.h"
#include "game/Utils/PopTransform.h"
#include "game/Utils/TriggerObjectsActivator.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

// Works only on the registry passed in and keeps nothing itself; a further component type needs
// both its include above and a line here.
void RegisterUtilsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<UpgradeWatcher>("UpgradeWatcher");
  registry.RegisterComponent<PopTransform>("PopTransform");
  registry.RegisterComponent<EnableOnProgress>("EnableOnProgress");
  registry.RegisterComponent<DisableOnProgress>("DisableOnProgress");
  registry.RegisterComponent<EnableTargetsOnProgress>("EnableTargetsOnProgress");
  registry.RegisterComponent<FlagWatcher>("FlagWatcher");
  registry.RegisterComponent<FinishZone>("FinishZone");
  registry.RegisterComponent<ObstacleUpdater>("ObstacleUpdater");
  registry.RegisterComponent<TriggerObjectsActivator>("TriggerObjectsActivator");
}

}  // namespace game
