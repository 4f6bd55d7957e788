/*
 * Compares a saved counter with `_level` and deactivates the object once it is reached, either in
 * the start routine or in answer to a progress broadcast. Awake hands the start routine to the
 * watcher or leaves that to Start, and `_started` keeps it to one run. The routines run outside
 * this object, so they hold a Ref to it and test that after a wait before touching the object
 * again.
 */
#include "game/Utils/DisableOnProgress.h"

#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

namespace {
constexpr float kPopDuration = 0.3f;
constexpr float kPopPercent = 1.1f;
constexpr float kDelayPerChild = 0.005f;
}  // namespace

void DisableOnProgress::Load(engine::FieldReader& r) {
  r.Field("_progressEvent", _progressEvent);
  r.Field("_progress", _progress);
  r.Field("_level", _level);
  r.Field("_pop", _pop);
  r.Field("_waitOneFrame", _waitOneFrame);
}

// Levels above `_level` count too, so a jump from 1 to 3 still passes a `_level` of 2.
bool DisableOnProgress::Reached() const { return SaveFile::Of(*this).GetProgress(_progress) >= _level; }

// The watcher may wake after this object in the same scene; the start then waits for Start,
// which runs after every Awake of the scene and before its first frame.
void DisableOnProgress::Awake() {
  if (!UpgradeWatcher::Instance()) return;
  _started = true;
  UpgradeWatcher::RunRoutine(StartRoutine());
}

void DisableOnProgress::Start() {
  if (_started) return;
  _started = true;
  UpgradeWatcher::RunRoutine(StartRoutine());
}

engine::Routine DisableOnProgress::StartRoutine() {
  engine::Ref<DisableOnProgress> self(this);
  if (_waitOneFrame) co_await engine::EndOfFrame();
  if (!self) co_return;
  if (!Reached()) {
    if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &DisableOnProgress::OnProgress);
  } else {
    GetGameObject().SetActive(false);
  }
}

// The broadcast's name is ignored and the saved counter read again, so the save must hold the new
// value before the broadcast goes out.
void DisableOnProgress::OnProgress(const std::string& /*progress*/) {
  if (!Reached()) return;
  // Released before the routine starts, so another broadcast during the pop cannot start a second
  // one.
  _progressConnection.Release();
  UpgradeWatcher::RunRoutine(VanishRoutine());
}

engine::Routine DisableOnProgress::VanishRoutine() {
  engine::Ref<DisableOnProgress> self(this);
  if (_waitOneFrame) co_await engine::EndOfFrame();
  if (!self) co_return;
  if (!_pop) {
    GetGameObject().SetActive(false);
    co_return;
  }
  engine::Transform& own = GetTransform();
  if (own.ChildCount() == 0) {
    engine::Sequence pop = TweenExtensions::DoPopDown(own, {.duration = kPopDuration, .percent = kPopPercent});
    co_await engine::WaitForKill(pop);
    if (self) GetGameObject().SetActive(false);
    co_return;
  }
  // Refs instead of raw pointers, as the loop spans frames and a child may be destroyed meanwhile.
  std::vector<engine::Ref<engine::Transform>> children;
  for (engine::Transform* child : own.Children()) children.emplace_back(child);
  float delay = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Three children get delays of 0, 0.005 and 0.01 s, on top of the frame between their starts.
    if (i > 0) delay += kDelayPerChild;
    if (engine::Transform* child = children[i].Get())
      TweenExtensions::DoPopDown(*child, {.duration = kPopDuration, .percent = kPopPercent}).SetDelay(delay);
    co_await engine::NextFrame();
  }
  // `delay` now holds the last child's delay, so three children give 0.01 + 0.3 = 0.31 s before
  // the parent is hidden.
  co_await engine::WaitSeconds(delay + kPopDuration);
  if (self) GetGameObject().SetActive(false);
}

}  // namespace game
