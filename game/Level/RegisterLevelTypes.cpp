/*
 * Enters the level's component and asset types in the registry, each under a text name. A single
 * function does it all, with no state of its own, and passes the same registry on to
 * RegisterContentCheck at the end.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/CheatsCanvas.h"
#include "game/Level/ContentCheck.h"
#include "game/Level/CreativeButtonsListener.h"
#include "game/Level/EnterTable.h"
#include "game/Level/EnterTableSettingsSO.h"
#include "game/Level/ExitTable.h"
#include "game/Level/LevelListSO.h"
#include "game/Level/LevelLoader.h"
#include "game/Level/LevelManager.h"
#include "game/Level/LevelProgress.h"
#include "game/Level/LevelUpEffect.h"
#include "game/Level/PathPoints.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/ProgressCallerOnStart.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/SaveOnLoseFocus.h"
#include "game/Level/StudentsHolder.h"
#include "game/Level/Train.h"
#include "game/Level/UpgradeModule.h"
#include "game/Level/UpgradePlate.h"
#include "game/RegisterGameTypes.h"

namespace game {

// Each name is a plain string beside the template argument, and the compiler does not check that
// the two agree. Renaming a class therefore leaves its registered name as it was, and a new type
// needs both its include and its own line here.
void RegisterLevelTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<ProgressCaller>("ProgressCaller");
  registry.RegisterAsset<LevelListSO>("LevelListSO");
  registry.RegisterComponent<LevelLoader>("LevelLoader");
  registry.RegisterComponent<LevelManager>("LevelManager");
  registry.RegisterComponent<SaveOnLoseFocus>("SaveOnLoseFocus");
  registry.RegisterComponent<CheatsCanvas>("CheatsCanvas");
  registry.RegisterComponent<CreativeButtonsListener>("CreativeButtonsListener");
  registry.RegisterComponent<PathPoints>("PathPoints");
  registry.RegisterComponent<QueuePoints>("QueuePoints");
  registry.RegisterComponent<Train>("Train");
  // The name stands for EnterTable itself; the derived PlaceholderEnterTable is not registered in
  // this function.
  registry.RegisterComponent<EnterTable>("EnterTable");
  // The two types ending in SO go through RegisterAsset, the others named here through
  // RegisterComponent.
  registry.RegisterAsset<EnterTableSettingsSO>("EnterTableSettingsSO");
  registry.RegisterComponent<ExitTable>("ExitTable");
  registry.RegisterComponent<ProgressCallerOnStart>("ProgressCallerOnStart");
  registry.RegisterComponent<ActivationPlate>("ActivationPlate");
  registry.RegisterComponent<StudentsHolder>("StudentsHolder");
  registry.RegisterComponent<LevelProgress>("LevelProgress");
  registry.RegisterComponent<LevelUpEffect>("LevelUpEffect");
  registry.RegisterComponent<UpgradePlate>("UpgradePlate");
  registry.RegisterComponent<UpgradeModule>("UpgradeModule");
  RegisterContentCheck(registry);
}

}  // namespace game
