/*
 * Carries out the calls on a tween handle by reading and writing the core that its copies share,
 * and builds the waits for routines. Control calls pass through Controllable, which ignores an
 * empty handle silently and refuses a nested tween with a warning. Settings write straight into
 * the core, though delay and loops are refused in some states. Queries on an empty handle give
 * false or 0.
 */
#include "engine/Tween/Tween.h"

#include <array>
#include <limits>

#include "engine/Core/Log.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/TweenCore.h"

namespace engine {

// Each name's index is its enum value, so a new loop type needs the same place in both lists.
std::span<const std::string_view> EnumNames(LoopType) {
  static constexpr std::array<std::string_view, 3> names = {"Restart", "Yoyo", "Incremental"};
  return names;
}

Tween::Tween(const Sequence& sequence) : ChainableTween(sequence.Core()) {}

// The lambda keeps its own copy of the handle, so the state lives as long as the wait. Testing for
// a kill as well ends the wait for a tween stopped before its end.
WaitUntil WaitForCompletion(Tween tween) {
  return WaitUntil([tween] { return !tween.IsActive() || tween.IsComplete(); });
}

// With auto-kill off, completing is not enough: the wait lasts until something kills the tween.
WaitUntil WaitForKill(Tween tween) {
  return WaitUntil([tween] { return !tween.IsActive(); });
}

namespace detail {

namespace {
// Control calls on a tween inside a sequence would fight the sequence that drives it.
bool Controllable(const std::shared_ptr<TweenCore>& core, const char* what) {
  if (!core) return false;
  if (core->parent) {
    Log::Warning(std::string("Tween.") + what +
                 ": this tween is nested in a sequence and follows it; control the sequence instead.");
    return false;
  }
  return true;
}
}  // namespace

void TweenHandle::Kill(bool complete) const {
  // A second Kill stops here, so it neither jumps to the end nor kills again.
  if (!Controllable(_core, "Kill") || _core->killed) return;
  auto keep = _core;  // callbacks may drop the last other handle
  // Has to come before the kill, while the tween can still move to its end value.
  if (complete) keep->CompleteNow(false);
  keep->KillNow(false);
}

void TweenHandle::Complete(bool withCallbacks) const {
  if (!Controllable(_core, "Complete")) return;
  auto keep = _core;
  keep->CompleteNow(withCallbacks);
}

void TweenHandle::Restart(bool includeDelay) const {
  if (!Controllable(_core, "Restart")) return;
  auto keep = _core;
  keep->RestartNow(includeDelay);
}

void TweenHandle::Goto(float seconds, bool andPlay) const {
  if (!Controllable(_core, "Goto")) return;
  auto keep = _core;
  keep->GotoNow(seconds, andPlay);
}

bool TweenHandle::IsActive() const { return _core && !_core->killed; }
bool TweenHandle::IsPlaying() const { return IsActive() && _core->playing && !_core->complete; }
bool TweenHandle::IsComplete() const { return _core && _core->complete; }
bool TweenHandle::IsNested() const { return _core && _core->parent; }
int TweenHandle::CompletedLoops() const { return _core ? _core->completedLoops : 0; }

float TweenHandle::Elapsed(bool includeLoops) const {
  if (!_core) return 0;
  // `position` counts all loops, so it is already the answer with loops included; a zero-length
  // tween has no loops to subtract.
  if (includeLoops || _core->duration <= 0) return static_cast<float>(_core->position);
  // With three loops of 2 seconds done at position 6, the subtraction below would give 0 instead
  // of a full loop.
  if (_core->complete) return _core->duration;
  // With loops of 2 seconds, position 5 and 2 completed loops, this gives 1.
  return static_cast<float>(_core->position - static_cast<double>(_core->completedLoops) * _core->duration);
}

float TweenHandle::Duration(bool includeLoops) const {
  if (!_core) return 0;
  return includeLoops ? static_cast<float>(_core->TotalDuration()) : _core->duration;
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
  if (!_core) return 0;
  const float d = Duration(includeLoops);
  if (d == std::numeric_limits<float>::infinity()) return 0;
  // Avoids dividing by zero: a tween without length is either not done or wholly done.
  if (d <= 0) return _core->complete ? 1.0f : 0.0f;
  return Elapsed(includeLoops) / d;
}

void TweenHandle::ApplyEase(Ease ease, float overshoot) const {
  if (!_core) return;
  _core->ease = ease;
  _core->overshoot = overshoot;
  // Dropped so that a custom curve set earlier doesn't stay in force beside the named one.
  _core->customEase = nullptr;
}

void TweenHandle::ApplyEase(EaseFunction ease) const {
  if (_core) _core->customEase = std::move(ease);
}

void TweenHandle::ApplyDelay(float seconds) const {
  if (!_core) return;
  // A nested tween's delay has already become part of its slot, so a new one would have no place
  // on the timeline.
  if (_core->started || _core->parent) {
    Log::Warning("Tween.SetDelay: the tween has already started or is in a sequence; the delay is ignored.");
    return;
  }
  // Negative and NaN values both fail the test and become 0.
  _core->delay = seconds > 0 ? seconds : 0;
  _core->delayDone = false;
}

void TweenHandle::ApplyLoops(int loops, LoopType type) const {
  if (!_core) return;
  if (_core->parent) {
    Log::Warning("Tween.SetLoops: the tween is already in a sequence; set its loops before adding it.");
    return;
  }
  // 0 means one loop, and any negative count becomes -1, the mark for infinite: -5 loops forever.
  _core->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
  _core->loopType = type;
}

void TweenHandle::ApplyUpdate(bool independent) const {
  if (_core) _core->independentUpdate = independent;
}
void TweenHandle::ApplyRelative(bool relative) const {
  if (_core) _core->relative = relative;
}
void TweenHandle::ApplyAutoKill(bool autoKill) const {
  if (_core) _core->autoKill = autoKill;
}

void TweenHandle::ApplyTarget(Object* target) const {
  if (!_core) return;
  _core->target = Ref<Object>(target);
  // Kept apart from the reference, so that a target destroyed later can be told from none ever
  // set.
  _core->hasTarget = target != nullptr;
}

void TweenHandle::ApplyId(int id) const {
  if (!_core) return;
  _core->intId = id;
  // The flag lets any number, 0 included, serve as an id. The string id is stored separately, so a
  // tween can carry both.
  _core->hasIntId = true;
}

void TweenHandle::ApplyId(std::string id) const {
  if (!_core) return;
  _core->stringId = std::move(id);
  _core->hasStringId = true;
}

// Each event holds one function: setting it again replaces the earlier one, and an empty function
// removes it.
void TweenHandle::ApplyCallback(Callback which, std::function<void()> fn) const {
  if (!_core) return;
  switch (which) {
    case Callback::Start:
      _core->onStart = std::move(fn);
      break;
    case Callback::Update:
      _core->onUpdate = std::move(fn);
      break;
    case Callback::StepComplete:
      _core->onStepComplete = std::move(fn);
      break;
    case Callback::Complete:
      _core->onComplete = std::move(fn);
      break;
    case Callback::Kill:
      _core->onKill = std::move(fn);
      break;
  }
}

void TweenHandle::ApplyPlaying(bool playing) const {
  // The warning names the call that was made. A killed tween keeps its `playing` value, as Play
  // cannot revive it.
  if (!Controllable(_core, playing ? "Play" : "Pause") || _core->killed) return;
  _core->playing = playing;
}

}  // namespace detail
}  // namespace engine
