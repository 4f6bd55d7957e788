#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Backpack/DropZones/StarsStack.h"
#include "game/Backpack/DropZones/Warehouse.h"
#include "game/Backpack/MoneyItem.h"
#include "game/Backpack/ResourceDataSO.h"

namespace game {

void RegisterBackpackTypes(engine::ComponentRegistry& registry) {
  registry.RegisterAsset<ResourceDataSO>("ResourceDataSO");
  registry.RegisterAsset<BackPackSettingsSO>("BackPackSettingsSO");
  registry.RegisterComponent<BackpackController>("BackpackController");
  registry.RegisterComponent<BackpackItem>("BackpackItem");
  registry.RegisterComponent<MoneyItem>("MoneyItem");
  registry.RegisterComponent<Warehouse>("Warehouse");
  registry.RegisterComponent<MoneyStack>("MoneyStack");
  registry.RegisterComponent<StarsStack>("StarsStack");
}

}  // namespace game
