#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Level/ProgressCaller.h"
#include "game/Quests/QuestListSO.h"
#include "game/Level/CheatsCanvas.h"
#include "game/Level/LevelListSO.h"
#include "game/Level/LevelLoader.h"
#include "game/Level/LevelManager.h"
#include "game/Level/SaveOnLoseFocus.h"
#include "game/Scriptables/References/LevelLoaderRefSO.h"
#include "game/Scriptables/References/LevelLoaderRefSetter.h"
#include "game/Utils/UpgradeWatcher.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/ProgressListSO.h"
#include "game/Scriptables/UnlockListSO.h"

namespace game {

void RegisterGameTypes(engine::ComponentRegistry& r) {
  // Currencies and tables
  r.RegisterAsset<MoneySO>("MoneySO");
  r.RegisterAsset<KeysSO>("KeysSO");
  r.RegisterAsset<PriceListSO>("PriceListSO");
  r.RegisterAsset<UnlockListSO>("UnlockListSO");
  r.RegisterAsset<UpgradesUnlockLevelsSO>("UpgradesUnlockLevelsSO");
  r.RegisterAsset<UpgradePlateNamesSO>("UpgradePlateNamesSO");

  // Event channels
  r.RegisterAsset<ProgressEvent>("ProgressEvent");
  r.RegisterAsset<PlayerLevelUpEvent>("PlayerLevelUpEvent");
  r.RegisterAsset<UpgradeEvent>("UpgradeEvent");
  r.RegisterAsset<QuestStartEventSO>("QuestStartEventSO");
  r.RegisterAsset<RvAvailabilityChangedEventSO>("RvAvailabilityChangedEventSO");

  // Progress counters and the quest catalogue they register guidance targets in
  r.RegisterComponent<ProgressCaller>("ProgressCaller");
  r.RegisterAsset<ProgressListSO>("ProgressListSO");
  r.RegisterAsset<QuestListSO>("QuestListSO");

  // Boot, level bootstrap and the reveal queue
  r.RegisterAsset<LevelListSO>("LevelListSO");
  r.RegisterAsset<LevelLoaderRefSO>("LevelLoaderRefSO");
  r.RegisterComponent<LevelLoader>("LevelLoader");
  r.RegisterComponent<LevelLoaderRefSetter>("LevelLoaderRefSetter");
  r.RegisterComponent<LevelManager>("LevelManager");
  r.RegisterComponent<SaveOnLoseFocus>("SaveOnLoseFocus");
  r.RegisterComponent<CheatsCanvas>("CheatsCanvas");
  r.RegisterComponent<UpgradeWatcher>("UpgradeWatcher");
}

}  // namespace game
