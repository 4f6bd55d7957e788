#pragma once
// The player level: counts milestones (a progress broadcast at exactly a listed level, once
// each, kept in the save's PlayerLevelItems) and, when their number reaches the next threshold,
// gains a level: a key, the level progress raised, the level-up broadcast, a save and a
// "LevelUp" analytics event; the reveal queue pauses `_blockDelay` seconds at that point. The
// level is the counter of `_levelUpProgress` ("PlayerLevel"): 0 at the start, shown + 1.
// Registered in a LevelProgressRefSO by a LevelProgressRefSetter; tells OnUpdated.

#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"

namespace game {

class KeysSO;
class PlayerLevelProgressSO;
class PlayerLevelUpEvent;
class ProgressCaller;
class ProgressEvent;

class LevelProgress : public engine::Component {
 public:
  /// The name of the progress whose counter is the player level.
  static constexpr const char* kPlayerLevelProgress = "PlayerLevel";

  void Load(engine::FieldReader& r) override;

  /// The level counter (0 at the start; the player sees it + 1).
  int PlayerLevel() const;
  /// No threshold is left: no further level can be gained.
  bool IsMaxLevel() const;
  /// Milestones counted so far (the experience).
  int CountedMilestones() const;
  /// The threshold that leaves the current level (the last one at the maximum).
  int NextThreshold() const;
  /// The bar value, 0 to 1, from the previous threshold to the next.
  float GetCurrentProgress() const;
  /// "counted/next", e.g. "4/5".
  std::string GetProgressAmountFormatted() const;
  /// The level-up channel (raised once per level gained), or null when unset.
  PlayerLevelUpEvent* LevelUpEvent() const { return _playerLevelUpEvent; }

  /// Told whenever a milestone was counted (after a level-up it caused).
  engine::Event<> OnUpdated;

 protected:
  void Awake() override;

 private:
  void OnProgress(const std::string& progress);
  void LevelUp();

  PlayerLevelProgressSO* _settings = nullptr;         ///< Milestones and thresholds (required).
  ProgressEvent* _progressEvent = nullptr;            ///< The progress broadcast it listens to (required).
  PlayerLevelUpEvent* _playerLevelUpEvent = nullptr;  ///< Raised at each level gained.
  engine::Ref<ProgressCaller> _levelUpProgress;  ///< Raises the level progress (required; its progress "PlayerLevel").
  KeysSO* _keys = nullptr;                       ///< One key per level gained.
  float _blockDelay = 1.5f;  ///< Seconds the reveal queue pauses at a level-up. Default 1.5, at least 0.

  engine::ScopedConnection _progressConnection;
};

}  // namespace game
