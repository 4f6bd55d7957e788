#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Level/ProgressCaller.h"
#include "game/Quests/QuestListSO.h"
#include "game/Level/CheatsCanvas.h"
#include "game/Level/CreativeButtonsListener.h"
#include "game/Level/LevelListSO.h"
#include "game/Level/LevelLoader.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PathPoints.h"
#include "game/Level/PlaceholderEnterTable.h"
#include "game/Level/ProgressCallerOnStart.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/Train.h"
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
#include "game/Sound/HapticController.h"
#include "game/Sound/Music.h"
#include "game/Sound/Sounds.h"
#include "game/UI/EmojiController.h"
#include "game/UI/FillBar.h"
#include "game/UI/KeysView.h"
#include "game/UI/MoneyTakePopup.h"
#include "game/UI/MoneyView.h"
#include "game/UI/StudentTopDownPointer.h"
#include "game/Utils/PopTransform.h"
#include "game/Scriptables/References/StudentsManagerRefSO.h"
#include "game/Scriptables/References/StudentsManagerRefSetter.h"
#include "game/Units/Students/ActivitySettingsSO.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "game/Visuals/GroupRandomObjectsEnabler.h"
#include "game/Visuals/LookAtCamera.h"
#include "game/Visuals/LookAtCameraProjected.h"
#include "game/Visuals/RandomObjectsEnabler.h"
#include "game/Visuals/RepeatedAnimation.h"
#include "game/Visuals/VFX/BootMarks/BootMarkDecalController.h"
#include "game/Visuals/VFX/BootMarks/BootMarksController.h"
#include "game/Visuals/VFX/BootMarks/StepsAnimationsListener.h"
#include "game/Level/ActivationPlate.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/PlayerRefSetter.h"
#include "game/UI/FollowersView.h"
#include "game/Units/Leader.h"
#include "game/Units/Player.h"
#include "game/Units/RigidMovements.h"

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
  r.RegisterComponent<CreativeButtonsListener>("CreativeButtonsListener");
  r.RegisterComponent<UpgradeWatcher>("UpgradeWatcher");

  // Train and queues (the placeholder enter table lets the line move until admissions exist)
  r.RegisterComponent<PathPoints>("PathPoints");
  r.RegisterComponent<QueuePoints>("QueuePoints");
  r.RegisterComponent<Train>("Train");
  r.RegisterComponent<PlaceholderEnterTable>("PlaceholderEnterTable");
  r.RegisterComponent<ProgressCallerOnStart>("ProgressCallerOnStart");

  // Presentation and feedback: pops, HUD widgets, sound, haptics, ambient effects
  r.RegisterComponent<PopTransform>("PopTransform");
  r.RegisterComponent<FillBar>("FillBar");
  r.RegisterComponent<MoneyView>("MoneyView");
  r.RegisterComponent<KeysView>("KeysView");
  r.RegisterComponent<MoneyTakePopup>("MoneyTakePopup");
  r.RegisterComponent<EmojiController>("EmojiController");
  r.RegisterComponent<StudentTopDownPointer>("StudentTopDownPointer");
  r.RegisterComponent<Sounds>("Sounds");
  r.RegisterComponent<Music>("Music");
  r.RegisterComponent<HapticController>("HapticController");
  r.RegisterComponent<StepsAnimationsListener>("StepsAnimationsListener");
  r.RegisterComponent<BootMarksController>("BootMarksController");
  r.RegisterComponent<BootMarkDecalController>("BootMarkDecalController");
  r.RegisterComponent<LookAtCamera>("LookAtCamera");
  r.RegisterComponent<LookAtCameraProjected>("LookAtCameraProjected");
  r.RegisterComponent<RepeatedAnimation>("RepeatedAnimation");
  r.RegisterComponent<RandomObjectsEnabler>("RandomObjectsEnabler");
  r.RegisterComponent<GroupRandomObjectsEnabler>("GroupRandomObjectsEnabler");

  // Students and the students manager
  r.RegisterComponent<Student>("Student");
  r.RegisterComponent<StudentTakeController>("StudentTakeController");
  r.RegisterComponent<StudentAnimations>("StudentAnimations");
  r.RegisterComponent<StudentsManager>("StudentsManager");
  r.RegisterComponent<StudentsManagerRefSetter>("StudentsManagerRefSetter");
  r.RegisterAsset<StudentsManagerRefSO>("StudentsManagerRefSO");
  r.RegisterAsset<StudentsManagerSettingsSO>("StudentsManagerSettingsSO");
  r.RegisterAsset<ActivitySettingsSO>("ActivitySettingsSO");

  // Leaders, the player and the activation plate
  r.RegisterComponent<Leader>("Leader");
  r.RegisterComponent<Player>("Player");
  r.RegisterComponent<RigidMovements>("RigidMovements");
  r.RegisterAsset<PlayerRefSO>("PlayerRefSO");
  r.RegisterComponent<PlayerRefSetter>("PlayerRefSetter");
  r.RegisterComponent<FollowersView>("FollowersView");
  r.RegisterComponent<ActivationPlate>("ActivationPlate");
}

}  // namespace game
