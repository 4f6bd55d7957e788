/*
 * Ties type names, given as strings, to the classes of the backpack module. Data assets and
 * components go through separate registry calls, so a new type must be added with the one that
 * matches its base class. The strings are independent of the C++ names: renaming a class does not
 * change the name it is registered under.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Backpack/DropZones/MultipleWarehousesDrop.h"
#include "game/Backpack/DropZones/PlayerInteractionException.h"
#include "game/Backpack/DropZones/StarsStack.h"
#include "game/Backpack/DropZones/Warehouse.h"
#include "game/Backpack/DropZones/WarehouseMaxView.h"
#include "game/Backpack/MiniMoneyReward.h"
#include "game/Backpack/MoneyItem.h"
#include "game/Backpack/ResourceDataSO.h"
#include "game/RegisterGameTypes.h"

namespace game {

void RegisterBackpackTypes(engine::ComponentRegistry& registry) {
  registry.RegisterAsset<ResourceDataSO>("ResourceDataSO");
  registry.RegisterAsset<BackPackSettingsSO>("BackPackSettingsSO");
  registry.RegisterComponent<BackpackController>("BackpackController");
  registry.RegisterComponent<BackpackItem>("BackpackItem");
  // MoneyItem derives from BackpackItem but has an entry of its own, because each entry stands for
  // one concrete class.
  registry.RegisterComponent<MoneyItem>("MoneyItem");
  registry.RegisterComponent<Warehouse>("Warehouse");
  registry.RegisterComponent<MoneyStack>("MoneyStack");
  registry.RegisterComponent<StarsStack>("StarsStack");
  registry.RegisterComponent<MultipleWarehousesDrop>("MultipleWarehousesDrop");
  registry.RegisterComponent<PlayerInteractionException>("PlayerInteractionException");
  registry.RegisterComponent<WarehouseMaxView>("WarehouseMaxView");
  registry.RegisterComponent<MiniMoneyReward>("MiniMoneyReward");
}

}  // namespace game
