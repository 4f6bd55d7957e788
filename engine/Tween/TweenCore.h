#pragma once
// Internal: the state behind a Tween handle and the playback every kind of tween shares (delay,
// loops, easing, callbacks, completion). A kind captures its start values in Startup and shows a
// position of one loop in Render; a sequence renders the tweens and callbacks it holds.
// Positions are seconds in double so that many 1/60 s frames add up to a duration exactly enough.

#include <functional>
#include <memory>
#include <string>

#include "engine/Core/Object.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"

namespace engine::detail {

enum class GotoResult {
  Ok,
  TargetGone,   // a target was destroyed: the root tween stops silently
  Interrupted,  // a callback killed, completed, restarted or moved this tween: stop here
};

class TweenCore {
 public:
  /// Positions this close to the end count as the end (float frame steps do not add up exactly).
  static constexpr double kEpsilon = 1e-5;

  virtual ~TweenCore() = default;

  // ---- settings ----
  float duration = 0;  // one loop, seconds
  float delay = 0;     // seconds before the start
  int loops = 1;       // -1: infinite
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  EaseFunction customEase;
  float overshoot = kDefaultBackOvershoot;
  bool independentUpdate = false;  // real time instead of game time
  bool relative = false;
  bool autoKill = true;
  bool hasTarget = false;
  Ref<Object> target;
  bool hasIntId = false;
  int intId = 0;
  bool hasStringId = false;
  std::string stringId;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // ---- state ----
  bool killed = false;
  bool playing = true;
  bool complete = false;
  bool started = false;  // start values captured, OnStart fired
  bool delayDone = false;
  double elapsedDelay = 0;
  double position = 0;  // playback seconds, loops included, delay excluded
  int completedLoops = 0;
  TweenCore* parent = nullptr;  // the sequence driving it, if any
  long long createdFrame = 0;   // frame it was made in: it is not advanced in that frame

  double TotalDuration() const;
  bool IsTargetGone() const { return hasTarget && !target; }
  bool IsInfinite() const { return loops < 0 && duration > 0; }

  /// One frame of `dt` seconds for a root tween: the delay, then playback; auto-kill at the end.
  void Advance(double dt);
  /// Moves playback to `to` seconds (loops included), firing what it passes.
  /// `internalCallbacks`: whether a sequence's inserted callbacks run.
  GotoResult GotoFull(double to, bool internalCallbacks);
  /// Root-level commands behind the handle; they also apply auto-kill.
  void CompleteNow(bool internalCallbacks);
  void GotoNow(double to, bool andPlay);
  void RestartNow(bool includeDelay);
  /// Marks it (and what it holds) killed; OnKill fires unless `silent`.
  void KillNow(bool silent);
  /// Drops every callback and captured function once the tween is dead, so handles captured in
  /// its own callbacks do not keep it alive.
  virtual void Release();

 protected:
  /// Captures start values; false when the target is gone.
  virtual bool Startup() = 0;
  /// Shows loop `loop` of the timeline moving from `from` to `to` (seconds within the loop,
  /// already reversed for the backward half of a yoyo).
  virtual GotoResult Render(int loop, double from, double to, bool internalCallbacks, unsigned serial) = 0;
  /// Playback wrapped to the start of a new loop (not for yoyo).
  virtual GotoResult RestartLoop(unsigned /*serial*/) { return GotoResult::Ok; }
  virtual void KillChildren(bool /*silent*/) {}

  /// Eased progress 0..1 of a position within a loop.
  float EasedProgress(double loopPosition) const;
  /// Calls `fn` (a copy: it may replace itself); false when that interrupted this tween.
  bool Fire(const std::function<void()>& fn, unsigned serial);
  bool Interrupted(unsigned serial) const { return killed || _serial != serial; }

  bool _freshLoop = true;  // a sequence's callbacks at 0 have not run in this pass yet

 private:
  GotoResult RenderLoop(int loop, double from, double to, bool internalCallbacks, unsigned serial);
  struct Place {
    int loop;
    double pos;
  };
  Place Locate(double fullPosition) const;
  unsigned _serial = 0;  // bumped on every move, so a callback that moves the tween is noticed
};

}  // namespace engine::detail
