#pragma once
// A handle to a running tween or sequence. Copies share one state, so a handle kept in a field
// and the one returned by a shortcut are the same tween; an empty handle (default-constructed)
// takes every call and does nothing. Settings chain (`DoMove(...).SetEase(Ease::OutBack)
// .OnComplete(...)`) and may be changed until the tween starts (after its delay).
//
// Lifetime: a tween is driven by the TweenSystem from the frame after it was made. It starts
// (captures its start value, OnStart) once its delay has run out, reaches its end value exactly
// after `duration` seconds per loop, fires OnComplete once and is then killed (OnKill) unless
// auto-kill is off. A tween whose target (SetTarget, or the transform of a shortcut) has been
// destroyed stops silently: no callbacks, IsActive() false.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/Core/Routine.h"
#include "engine/Tween/Ease.h"

namespace engine {

class Object;
class Sequence;

/// How a looping tween starts its next loop.
enum class LoopType {
  Restart,      ///< From the start value again.
  Yoyo,         ///< Back and forth: every second loop runs from the end to the start.
  Incremental,  ///< Each loop continues from where the last ended, adding the change again.
};
std::span<const std::string_view> EnumNames(LoopType);

namespace detail {

class TweenCore;

/// Control and queries shared by Tween and Sequence.
class TweenHandle {
 public:
  /// Stops the tween for good (OnKill). With `complete` it first jumps to its end value and
  /// fires OnComplete (an infinitely looping tween is just killed where it is).
  void Kill(bool complete = false) const;
  /// Jumps to the end (OnUpdate, OnStepComplete, OnComplete), then auto-kills. A sequence's
  /// inserted callbacks that are jumped over run only `withCallbacks`. No effect on infinite loops.
  void Complete(bool withCallbacks = false) const;
  /// Back to the start values (and the delay, with `includeDelay`) and plays.
  void Restart(bool includeDelay = true) const;
  /// Jumps to `seconds` of playback (loops included, delay skipped); paused unless `andPlay`.
  void Goto(float seconds, bool andPlay = false) const;

  /// Not killed (an empty handle is not active).
  bool IsActive() const;
  /// Active, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const;
  /// Seconds played, delay excluded; with `includeLoops` over all loops, else in the current one.
  float Elapsed(bool includeLoops = true) const;
  /// Seconds of playback, delay excluded; infinity for infinite loops with `includeLoops`.
  float Duration(bool includeLoops = true) const;
  /// Elapsed / Duration, 0..1 (0 for infinite loops with `includeLoops`).
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const;
  /// Driven by a sequence rather than on its own; control calls then go to the sequence.
  bool IsNested() const;

  /// True for a handle that refers to a tween at all (killed or not).
  explicit operator bool() const { return _core != nullptr; }
  bool operator==(const TweenHandle& other) const { return _core == other._core; }
  const std::shared_ptr<TweenCore>& Core() const { return _core; }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}

  enum class Callback { Start, Update, StepComplete, Complete, Kill };
  void ApplyEase(Ease ease, float overshoot) const;
  void ApplyEase(EaseFunction ease) const;
  void ApplyDelay(float seconds) const;
  void ApplyLoops(int loops, LoopType type) const;
  void ApplyUpdate(bool independentOfTimeScale) const;
  void ApplyRelative(bool relative) const;
  void ApplyAutoKill(bool autoKill) const;
  void ApplyTarget(Object* target) const;
  void ApplyId(int id) const;
  void ApplyId(std::string id) const;
  void ApplyCallback(Callback which, std::function<void()> fn) const;
  void ApplyPlaying(bool playing) const;

  std::shared_ptr<TweenCore> _core;
};

/// The chainable settings; each returns the handle it was called on.
template <class Self>
class ChainableTween : public TweenHandle {
 public:
  /// Default OutQuad for tweens, Linear for sequences. `overshoot` shapes the Back curves.
  Self& SetEase(Ease ease, float overshoot = kDefaultBackOvershoot) {
    ApplyEase(ease, overshoot);
    return Me();
  }
  Self& SetEase(EaseFunction ease) {
    ApplyEase(std::move(ease));
    return Me();
  }
  /// Seconds before the tween starts (once, not per loop). Default 0.
  Self& SetDelay(float seconds) {
    ApplyDelay(seconds);
    return Me();
  }
  /// Number of loops, -1 for infinite. Default 1, Restart.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    ApplyLoops(loops, type);
    return Me();
  }
  /// True: runs on real time, unaffected by the time scale. Default false (game time).
  Self& SetUpdate(bool independentOfTimeScale) {
    ApplyUpdate(independentOfTimeScale);
    return Me();
  }
  /// True: the end value is an offset from the start value. Default false.
  Self& SetRelative(bool relative = true) {
    ApplyRelative(relative);
    return Me();
  }
  /// False: a completed tween stays alive (for Restart, Goto) until killed. Default true.
  Self& SetAutoKill(bool autoKill = true) {
    ApplyAutoKill(autoKill);
    return Me();
  }
  /// The object whose destruction stops the tween; KillTweensOf finds the tween by it.
  Self& SetTarget(Object* target) {
    ApplyTarget(target);
    return Me();
  }
  Self& SetId(int id) {
    ApplyId(id);
    return Me();
  }
  Self& SetId(std::string id) {
    ApplyId(std::move(id));
    return Me();
  }

  /// When it starts, after the delay (once).
  Self& OnStart(std::function<void()> fn) {
    ApplyCallback(Callback::Start, std::move(fn));
    return Me();
  }
  /// Every time it sets its value.
  Self& OnUpdate(std::function<void()> fn) {
    ApplyCallback(Callback::Update, std::move(fn));
    return Me();
  }
  /// At the end of every loop, the last one included.
  Self& OnStepComplete(std::function<void()> fn) {
    ApplyCallback(Callback::StepComplete, std::move(fn));
    return Me();
  }
  /// When it reaches its end (once; not for infinite loops).
  Self& OnComplete(std::function<void()> fn) {
    ApplyCallback(Callback::Complete, std::move(fn));
    return Me();
  }
  /// When it is killed, by a call or by auto-kill (not when its target is destroyed).
  Self& OnKill(std::function<void()> fn) {
    ApplyCallback(Callback::Kill, std::move(fn));
    return Me();
  }

  Self& Pause() {
    ApplyPlaying(false);
    return Me();
  }
  Self& Play() {
    ApplyPlaying(true);
    return Me();
  }

 protected:
  using TweenHandle::TweenHandle;

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};

}  // namespace detail

class Tween : public detail::ChainableTween<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : ChainableTween(std::move(core)) {}
  /// A sequence is a tween: the handle shares its state.
  Tween(const Sequence& sequence);
};

/// `co_await WaitForCompletion(t)`: resumes once `t` completed or was killed (at once, from the
/// next frame, for an empty handle).
WaitUntil WaitForCompletion(Tween tween);
/// `co_await WaitForKill(t)`: resumes once `t` was killed (auto-kill after completion included).
WaitUntil WaitForKill(Tween tween);

}  // namespace engine
