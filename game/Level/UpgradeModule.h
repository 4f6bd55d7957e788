#pragma once
// Governs one progress counter in the scene: shows and hides objects by whether the next level's
// unlock condition holds and whether the counter was bought, performs the purchase (Unlock: the
// counter rises, is broadcast, quest targets point here), and stages the condition and buy camera
// shots on the reveal queue (UpgradeWatcher) so that shots of all modules play one at a time; a
// shot ends early when the player pushes the stick after letting it rest.
// Needs the ProgressEvent channel and the UnlockListSO; an UpgradePlate is optional (without one
// level 1 is final). Raises OnCondition and OnUpgraded; listens to ProgressEvent until final.

#include <string>
#include <vector>

#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class ProgressEvent;
class QuestListSO;
class UnlockListSO;
class UpgradePlate;

class UpgradeModule final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// The saved level of the counter.
  int GetProgress() const;
  /// The level is above 0.
  bool HasUnlocked() const { return GetProgress() > 0; }
  /// The next level's unlock condition holds (a counter without a row never does).
  bool HasCondition() const;
  /// Buys the next level: buy shot staged, quest targets refreshed, level saved, OnUpgraded,
  /// the counter broadcast. Called by the upgrade plate.
  void Unlock();
  /// Stages the condition shot (immediate without a condition camera).
  void ShowConditionCam();

  const std::string& Progress() const { return _progress; }
  QuestListSO* QuestList() const { return _questList; }
  UpgradePlate* GetUpgradePlate() const { return _upgradePlate.Get(); }
  UnlockListSO* GetUnlockList() const { return _unlockList; }
  /// The condition objects are shown (the module is available to buy, or bought and final).
  bool IsConditionShown() const { return _isConditionShown; }
  /// All levels are bought and shown; the module no longer changes anything.
  bool IsFinal() const { return _unlockedShowed; }

  /// Each time the condition objects are set visible.
  engine::Event<> OnCondition;
  /// Once per Unlock.
  engine::Event<> OnUpgraded;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnProgressUpdated(const std::string& progress);
  void UpdateState(bool hasCondition, bool unlocked);
  bool HasNextLevel() const;
  void AfterBuy();
  engine::Routine ShowConditionOnStartRoutine();
  engine::Routine ConditionCamRoutine(bool skip);
  engine::Routine BuyCamRoutine();

  QuestListSO* _questList = nullptr;  ///< Quests whose condition is `_progress` point at this module; optional.
  ProgressEvent* _onProgressUpdated = nullptr;  ///< The progress broadcast, listened to and raised.
  UnlockListSO* _unlockList = nullptr;          ///< Unlock conditions per level.
  std::string _progress;                        ///< The counter this module governs.
  engine::Ref<engine::VirtualCamera>
      _conditionCam;  ///< The condition shot: activating its object moves the view there; optional.
  engine::Ref<engine::VirtualCamera> _buyCam;  ///< The buy shot; optional.
  float _showConditionDuration = 1;  ///< Seconds of the condition shot (>= 0); objects appear at its middle. Default 1.
  float _delayBeforeCondition = 0;   ///< Seconds (>= 0) before the condition shot at level `_levelToDelay`. Default 0.
  int _levelToDelay = 0;             ///< The level at which `_delayBeforeCondition` applies. Default 0.
  bool _canSkipDelay = true;         ///< Skip that wait when the previous reveal started under 5 s ago. Default true.
  float _showBuyDuration = 2;        ///< Seconds of the buy shot (>= 0). Default 2.
  float _showBuyDelay = 0;           ///< Seconds before the buy shot (>= 0). Default 0.
  std::vector<engine::Ref<engine::GameObject>>
      _showOnCondition;  ///< Shown (popped in) while the next level's condition holds.
  std::vector<engine::Ref<engine::GameObject>> _hideOnCondition;  ///< Hidden when the condition holds.
  std::vector<engine::Ref<engine::GameObject>> _hideOnUnlock;     ///< Hidden once the last level is bought.
  std::vector<engine::Ref<engine::GameObject>> _showOnUnlock;     ///< Shown while the level is above 0.
  engine::Ref<UpgradePlate> _upgradePlate;                        ///< The plate where the player pays; optional.
  bool _pop = true;  ///< Condition objects pop in instead of appearing at once, and what a purchase shows is
                     ///< drawn popping in. Default true.
  bool _showConditionOnStart =
      false;  ///< Shortly after start, show the condition shot if it holds at level 0. Default false.
  float _delayToStartShowCondition = 1;  ///< Seconds of that wait (>= 0). Default 1.

  bool _hasConditionShowed = false;  // the current level's condition reveal was done (or is not wanted)
  bool _unlockedShowed = false;      // the final state was shown
  bool _wasNoCondition = false;      // armed: the condition was seen unmet (or re-armed after a buy)
  bool _isConditionShown = false;    // the last UpdateState showed the condition objects
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
