/*
 * Moves a tween along its timeline and fires its callbacks on the way. Advance, CompleteNow,
 * GotoNow and RestartNow go through GotoFull, which captures start values on the first move,
 * splits the old and new positions into loop and offset, and renders what lies between. Each move
 * takes a new serial. A callback that kills or moves the tween makes that serial stale, and the
 * outer move then stops without touching state that now belongs to the newer one. Kills follow
 * from the result GotoFull returns, so GotoFull itself does not kill.
 */
#include "engine/Tween/TweenCore.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/Core/Log.h"

namespace engine::detail {

double TweenCore::TotalDuration() const {
  // Tested before the loop count, so a zero-length tween set to loop forever totals 0 and
  // completes instead of never ending.
  if (duration <= 0) return 0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration) * loops;
}

float TweenCore::EasedProgress(double loopPosition) const {
  if (duration <= 0) return 1;
  const float t = static_cast<float>(loopPosition / duration);
  if (customEase) return customEase(t);
  return Evaluate(ease, t, overshoot);
}

// Exceptions are logged and playback goes on; only a kill or a newer move makes this return false.
bool TweenCore::Fire(const std::function<void()>& fn, unsigned serial) {
  if (!fn) return !Interrupted(serial);
  auto copy = fn;
  try {
    copy();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a tween callback: ") + e.what());
  } catch (...) {
    Log::Error("Exception in a tween callback");
  }
  return !Interrupted(serial);
}

TweenCore::Place TweenCore::Locate(double f) const {
  if (duration <= 0) return {0, 0};
  if (loops >= 0 && f >= TotalDuration()) return {loops - 1, static_cast<double>(duration)};
  const double l = std::floor(f / duration);
  // Capped one below the int maximum so that the callers' loop + 1 cannot overflow.
  const int loop = l > std::numeric_limits<int>::max() - 1 ? std::numeric_limits<int>::max() - 1 : static_cast<int>(l);
  const double pos = std::max(0.0, f - static_cast<double>(loop) * duration);
  // On a loop boundary the loop that just ended shows its end; the next one begins after it.
  if (loop > 0 && pos < kEpsilon) return {loop - 1, static_cast<double>(duration)};
  return {loop, pos};
}

// Odd yoyo loops are mirrored: with duration 2, moving 0 to 0.5 in loop 1 renders 2 to 1.5.
GotoResult TweenCore::RenderLoop(int loop, double from, double to, bool cb, unsigned serial) {
  if (loopType == LoopType::Yoyo && loop % 2 == 1) {
    from = duration - from;
    to = duration - to;
  }
  return Render(loop, from, to, cb, serial);
}

GotoResult TweenCore::GotoFull(double to, bool cb) {
  if (killed) return GotoResult::Interrupted;
  const unsigned serial = ++_serial;
  if (!started) {
    started = true;
    _freshLoop = true;
    if (!Startup()) return GotoResult::TargetGone;
    if (!Fire(onStart, serial)) return GotoResult::Interrupted;
  }
  const double total = TotalDuration();
  if (to < 0) to = 0;
  if (to >= total - kEpsilon) to = total;
  const double from = position;
  const Place a = Locate(from);
  const Place b = Locate(to);
  // Stored before rendering, so a callback that moves the tween starts from the new position.
  position = to;
  GotoResult r = GotoResult::Ok;
  auto failed = [&] { return r != GotoResult::Ok || Interrupted(serial); };

  const bool aAtLoopEnd = duration > 0 && a.pos >= duration;
  const bool bAtLoopEnd = duration > 0 && b.pos >= duration;
  if (to >= from) {
    if (b.loop > a.loop) {
      // Finish the current loop (unless it already ended), run whole loops jumped over, then
      // start the new one.
      for (int loop = a.loop; loop < b.loop; ++loop) {
        if (loop == a.loop && aAtLoopEnd) continue;
        if (loop > a.loop && loopType != LoopType::Yoyo && (r = RestartLoop(serial)) != GotoResult::Ok) return r;
        r = RenderLoop(loop, loop == a.loop ? a.pos : 0.0, duration, cb, serial);
        if (failed()) return r == GotoResult::Ok ? GotoResult::Interrupted : r;
        completedLoops = loop + 1;
        if (!Fire(onStepComplete, serial)) return GotoResult::Interrupted;
      }
      if (loopType != LoopType::Yoyo && (r = RestartLoop(serial)) != GotoResult::Ok) return r;
      r = RenderLoop(b.loop, 0.0, b.pos, cb, serial);
    } else {
      r = RenderLoop(b.loop, a.pos, b.pos, cb, serial);
    }
    if (failed()) return r == GotoResult::Ok ? GotoResult::Interrupted : r;
    // Landed exactly on the end of a loop that is not the last: that step is complete now.
    if (bAtLoopEnd && to != total && !(b.loop == a.loop && aAtLoopEnd)) {
      completedLoops = b.loop + 1;
      if (!Fire(onStepComplete, serial)) return GotoResult::Interrupted;
    }
  } else {
    complete = false;
    // Backward across loops goes straight to the target loop (used by rewinds and Goto).
    const double start = b.loop == a.loop ? a.pos : static_cast<double>(duration);
    r = RenderLoop(b.loop, start, b.pos, cb, serial);
    if (to == 0) _freshLoop = true;
  }
  if (failed()) return r == GotoResult::Ok ? GotoResult::Interrupted : r;
  completedLoops = to == total ? std::max(loops, 1) : (bAtLoopEnd ? b.loop + 1 : b.loop);
  if (!Fire(onUpdate, serial)) return GotoResult::Interrupted;
  if (to == total && !complete) {
    complete = true;
    if (!Fire(onStepComplete, serial)) return GotoResult::Interrupted;
    if (!Fire(onComplete, serial)) return GotoResult::Interrupted;
  }
  return GotoResult::Ok;
}

void TweenCore::Advance(double dt) {
  if (!delayDone) {
    elapsedDelay += dt;
    if (elapsedDelay + kEpsilon < delay) return;
    // Time left over after the delay is played at once: delay 0.5, elapsed 0.4 and dt 0.2 leave
    // 0.1. The max covers a delay accepted slightly early.
    dt = std::max(0.0, elapsedDelay - delay);
    elapsedDelay = delay;
    delayDone = true;
  }
  const GotoResult r = GotoFull(position + dt, true);
  if (r == GotoResult::TargetGone)
    KillNow(true);
  else if (complete && autoKill && !killed)
    KillNow(false);
}

void TweenCore::CompleteNow(bool cb) {
  if (killed || complete || IsInfinite()) return;
  delayDone = true;
  elapsedDelay = delay;
  const GotoResult r = GotoFull(TotalDuration(), cb);
  if (r == GotoResult::TargetGone)
    KillNow(true);
  else if (complete && autoKill && !killed)
    KillNow(false);
}

void TweenCore::GotoNow(double to, bool andPlay) {
  if (killed) return;
  delayDone = true;
  elapsedDelay = delay;
  const GotoResult r = GotoFull(to, false);
  if (r == GotoResult::TargetGone) {
    KillNow(true);
    return;
  }
  if (complete && autoKill && !killed) {
    KillNow(false);
    return;
  }
  playing = andPlay;
}

void TweenCore::RestartNow(bool includeDelay) {
  if (killed) return;
  // Startup and onStart do not run again on a restart. The rewind still fires onUpdate, which may
  // kill the tween, hence the second check below.
  if (started && GotoFull(0, false) == GotoResult::TargetGone) {
    KillNow(true);
    return;
  }
  if (killed) return;
  complete = false;
  completedLoops = 0;
  _freshLoop = true;
  if (includeDelay) {
    elapsedDelay = 0;
    delayDone = false;
  }
  playing = true;
}

void TweenCore::KillNow(bool silent) {
  if (killed) return;
  // Set before children and onKill run, so a nested kill returns at once.
  killed = true;
  playing = false;
  KillChildren(silent);
  if (!silent && onKill) {
    auto fn = onKill;
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in a tween callback: ") + e.what());
    } catch (...) {
      Log::Error("Exception in a tween callback");
    }
  }
}

void TweenCore::Release() {
  onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  customEase = nullptr;
}

}  // namespace engine::detail
