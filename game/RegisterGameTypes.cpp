#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Level/ProgressCaller.h"
#include "game/Quests/QuestListSO.h"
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
}

}  // namespace game
