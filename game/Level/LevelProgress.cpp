/*
 * Counts milestones, each a progress paired with the level it must reach, and raises the player
 * level when enough are counted. The progress event leads to OnProgress, which records a new
 * milestone in the save and may go on to LevelUp. Both the player level and the counted list live
 * in the save, and the getters read them afresh on each call. The thresholds in `_settings` are
 * compared with the whole count, so they are running totals, not amounts per level.
 */
#include "game/Level/LevelProgress.h"

#include <algorithm>
#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Routine.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/PlayerLevelProgressSO.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

namespace {
// Runs on the reveal queue's watcher: the pause outlives this object if the level unloads.
engine::Routine UnblockAfter(float seconds) {
  co_await engine::WaitSeconds(seconds);
  UpgradeWatcher::UnblockQueue();
}

// Holds `k` inside the list: with {3, 8, 15}, level 1 gives 8, level 5 gives 15 and level -1 gives
// 3.
int ThresholdAt(const std::vector<int>& amounts, int k) {
  if (amounts.empty()) return 0;
  return amounts[static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(amounts.size()) - 1))];
}
}  // namespace

void LevelProgress::Load(engine::FieldReader& r) {
  r.Field("_settings", _settings);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_playerLevelUpEvent", _playerLevelUpEvent);
  r.Field("_levelUpProgress", _levelUpProgress);
  r.Field("_keys", _keys);
  r.Field("_blockDelay", _blockDelay, engine::Limit::AtLeast(0));
}

void LevelProgress::Awake() {
  const std::string& name = GetGameObject().GetName();
  if (!_settings) engine::Log::Error(name + ": LevelProgress has no _settings; no milestone is counted");
  if (!_levelUpProgress)
    engine::Log::Error(name + ": LevelProgress has no _levelUpProgress; the player level never rises");
  if (_progressEvent)
    _progressConnection = _progressEvent->Subscribe(this, &LevelProgress::OnProgress);
  else
    engine::Log::Error(name + ": LevelProgress has no _progressEvent; no milestone is counted");
}

int LevelProgress::PlayerLevel() const {
  // Without its caller the level still reads from the one progress that holds it.
  const std::string progress = _levelUpProgress ? _levelUpProgress->GetProgressName() : kPlayerLevelProgress;
  return SaveFile::Of(*this).GetProgress(progress);
}

bool LevelProgress::IsMaxLevel() const {
  // Without settings or thresholds `n` is 0, so level 0 already counts as the maximum.
  const std::size_t n = _settings ? _settings->LevelUpAmounts.size() : 0;
  return PlayerLevel() >= static_cast<int>(n);
}

int LevelProgress::CountedMilestones() const { return static_cast<int>(SaveFile::Of(*this).playerLevelItems().size()); }

int LevelProgress::NextThreshold() const {
  return _settings ? ThresholdAt(_settings->LevelUpAmounts, PlayerLevel()) : 0;
}

// The share of the way from the previous threshold to the next. With {3, 8, 15}, level 1 and 5
// milestones it is (5 - 3) / (8 - 3) = 0.4. At level 3 both thresholds are 15, and the equality
// test returns 0 before the division.
float LevelProgress::GetCurrentProgress() const {
  if (!_settings) return 0;
  const int k = PlayerLevel();
  const int next = ThresholdAt(_settings->LevelUpAmounts, k);
  // Any level of an edited save, the lowest int too, takes a threshold; k - 1 is one that exists.
  const int previous = k == 0 ? 0 : ThresholdAt(_settings->LevelUpAmounts, std::max(k, 1) - 1);
  if (previous == next) return 0;
  const double value = (static_cast<double>(CountedMilestones()) - previous) / (static_cast<double>(next) - previous);
  // The count can exceed the next threshold, for example after a refused level-up, so the share is
  // held at 1.
  return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

std::string LevelProgress::GetProgressAmountFormatted() const {
  return std::to_string(CountedMilestones()) + "/" + std::to_string(NextThreshold());
}

void LevelProgress::OnProgress(const std::string& progress) {
  if (!_settings) return;
  SaveFile& save = SaveFile::Of(*this);
  const int counter = save.GetProgress(progress);
  const auto& items = _settings->Items;
  // The level must match exactly: a progress that goes from 1 to 3 in one step does not count a
  // milestone set at 2.
  auto milestone = std::find_if(items.begin(), items.end(), [&](const PlayerLevelItem& i) {
    return i.Progress && *i.Progress == progress && i.Level == counter;
  });
  if (milestone == items.end()) return;
  auto& counted = save.playerLevelItems();
  // The same progress reported again at the same level must not count twice, or the level would
  // rise early.
  const bool already = std::any_of(counted.begin(), counted.end(), [&](const PlayerLevelItem& i) {
    return i.Progress == milestone->Progress && i.Level == milestone->Level;
  });
  if (already) return;
  counted.push_back(*milestone);
  // The maximum is tested first because NextThreshold stays at the last entry there; a count that
  // has met it would raise the level again with every further milestone. One milestone gives at
  // most one level-up.
  if (!IsMaxLevel() && CountedMilestones() >= NextThreshold()) LevelUp();
  OnUpdated.Invoke();
}

void LevelProgress::LevelUp() {
  // Without its caller (reported at creation), or with the caller refusing, the level cannot
  // rise: nothing of the level-up happens.
  if (!_levelUpProgress || !_levelUpProgress->HasConditionToCall()) return;
  // Copied so that the queued lambda holds a number instead of `this`.
  const float delay = _blockDelay;
  UpgradeWatcher::Enqueue([delay] { UpgradeWatcher::RunRoutine(UnblockAfter(delay)); });
  if (_keys) _keys->SetValue(IntExtensions::SaturatingAdd(_keys->Value(), 1));
  _levelUpProgress->Call();
  if (_playerLevelUpEvent) _playerLevelUpEvent->Invoke();
  // Saved after the call, so the file holds the new milestone together with whatever the call
  // changed in the save.
  SaveFile::Of(*this).SaveToDefaultPath();
  // Sends the level as the save holds it after the call, while the log line below adds one: a
  // saved 2 is sent as 2 and logged as 3.
  Analytics::Design("LevelUp", _levelUpProgress->GetProgressName(), std::to_string(PlayerLevel()), true, true);
  // One line per level gained: the simulator's log shows the pace of the player level.
  engine::Log::Info("Player level " + std::to_string(IntExtensions::SaturatingAdd(PlayerLevel(), 1)) +
                    " reached with " + std::to_string(CountedMilestones()) + " milestones");
}

}  // namespace game
