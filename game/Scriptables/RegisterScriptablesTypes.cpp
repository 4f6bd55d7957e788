/*
 * Makes the data assets and reference setters of the game known to the component registry, each
 * under a text name equal to its class name. Data classes go in through RegisterAsset, while the
 * setters, which sit on scene objects, go in through RegisterComponent. A reference therefore
 * takes two entries, one for the RefSO asset and one for its setter. The function keeps no state
 * of its own.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/LevelUpUnlocksSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PlayerLevelProgressSO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/ProgressListSO.h"
#include "game/Scriptables/References/LevelLoaderRefSO.h"
#include "game/Scriptables/References/LevelLoaderRefSetter.h"
#include "game/Scriptables/References/LevelProgressRefSO.h"
#include "game/Scriptables/References/LevelProgressRefSetter.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/PlayerRefSetter.h"
#include "game/Scriptables/References/StudentsManagerRefSO.h"
#include "game/Scriptables/References/StudentsManagerRefSetter.h"
#include "game/Scriptables/References/UpgradesPanelRefSO.h"
#include "game/Scriptables/References/UpgradesPanelRefSetter.h"
#include "game/Scriptables/UnlockListSO.h"

namespace game {

// A new type needs its own call here, of the kind that fits its base class. The name is a plain
// string that the compiler does not compare with the type, so a slip in it still builds.
void RegisterScriptablesTypes(engine::ComponentRegistry& registry) {
  registry.RegisterAsset<MoneySO>("MoneySO");
  registry.RegisterAsset<KeysSO>("KeysSO");
  registry.RegisterAsset<PriceListSO>("PriceListSO");
  registry.RegisterAsset<UnlockListSO>("UnlockListSO");
  // This type and UpgradePlateNamesSO are declared in UnlockListSO.h beside UnlockListSO, which is
  // why neither has a header of its own in the list above.
  registry.RegisterAsset<UpgradesUnlockLevelsSO>("UpgradesUnlockLevelsSO");
  registry.RegisterAsset<UpgradePlateNamesSO>("UpgradePlateNamesSO");
  registry.RegisterAsset<ProgressEvent>("ProgressEvent");
  registry.RegisterAsset<PlayerLevelUpEvent>("PlayerLevelUpEvent");
  registry.RegisterAsset<UpgradeEvent>("UpgradeEvent");
  registry.RegisterAsset<QuestStartEventSO>("QuestStartEventSO");
  registry.RegisterAsset<RvAvailabilityChangedEventSO>("RvAvailabilityChangedEventSO");
  registry.RegisterAsset<ProgressListSO>("ProgressListSO");
  registry.RegisterAsset<LevelLoaderRefSO>("LevelLoaderRefSO");
  registry.RegisterComponent<LevelLoaderRefSetter>("LevelLoaderRefSetter");
  // This pair is listed setter first and the other reference pairs asset first; neither call takes
  // anything from the other.
  registry.RegisterComponent<StudentsManagerRefSetter>("StudentsManagerRefSetter");
  registry.RegisterAsset<StudentsManagerRefSO>("StudentsManagerRefSO");
  registry.RegisterAsset<PlayerRefSO>("PlayerRefSO");
  registry.RegisterComponent<PlayerRefSetter>("PlayerRefSetter");
  registry.RegisterAsset<PlayerLevelProgressSO>("PlayerLevelProgressSO");
  registry.RegisterAsset<LevelUpUnlocksSO>("LevelUpUnlocksSO");
  registry.RegisterAsset<LevelProgressRefSO>("LevelProgressRefSO");
  registry.RegisterComponent<LevelProgressRefSetter>("LevelProgressRefSetter");
  registry.RegisterAsset<UpgradesPanelRefSO>("UpgradesPanelRefSO");
  registry.RegisterComponent<UpgradesPanelRefSetter>("UpgradesPanelRefSetter");
}

}  // namespace game
