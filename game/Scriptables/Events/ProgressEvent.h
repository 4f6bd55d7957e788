#pragma once
// The progress broadcast: carries the name of every progress counter that rose. Listeners
// re-read the counters they care about from the save.

#include <string>

#include "game/Scriptables/Events/BaseEventSO.h"

namespace game {

class ProgressEvent final : public BaseEventSO<const std::string&> {
 public:
  void Load(engine::FieldReader& r) override;

  /// Tool for designers: raises `_forceProgress` `levelPlus` times, each after its increment.
  void ForceProgress(int levelPlus);

 private:
  std::string _forceProgress;  ///< Progress name used by ForceProgress.
};

/// The player reached a new level.
class PlayerLevelUpEvent final : public BaseEventSO<> {};
/// An upgrades-panel item was bought.
class UpgradeEvent final : public BaseEventSO<> {};
/// The quest line is asked to start.
class QuestStartEventSO final : public BaseEventSO<> {};
/// Raised by nothing; kept so content naming it loads.
class RvAvailabilityChangedEventSO final : public BaseEventSO<> {};

}  // namespace game
