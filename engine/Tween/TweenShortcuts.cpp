/*
 * Builds the tweens that move, turn, scale, shake or count. A public function wraps a property in
 * a getter and setter pair, stores it with the end value in a core object and hands that to
 * Launch, which yields the handle. Playback then calls Startup, which reads the start value
 * through the getter, and Render, which turns a position into eased progress and writes the result
 * through the setter. Render works from the captured start and not from the previous frame's
 * value, so seeking, yoyo and skipped frames give the same result as steady playback.
 */
#include "engine/Tween/TweenShortcuts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenCore.h"
#include "engine/Tween/TweenSystem.h"

namespace engine {

namespace detail {

namespace {

// a*(1-t) + b*t: exactly a at 0 and exactly b at 1.
template <class T>
T Mix(const T& a, const T& b, float t) {
  // The form a + (b - a) * t can miss b by a rounding error at t = 1; this one multiplies a by
  // zero there. t is not clamped, so an ease that overshoots carries the value past b.
  return a * (1 - t) + b * t;
}
// This overload wins over the template when ValueCore holds a Color, and blends each channel on
// its own through the float version.
Color Mix(const Color& a, const Color& b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// ValueCore uses these three operators for relative ends and incremental loops. Nothing clamps the
// channels, so sums and differences may leave the 0..1 range.
Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color operator*(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }

// A value read through a getter and written through a setter.
template <class T>
class ValueCore : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  // The final value, or the distance to add to the start value when the relative flag is set.
  T endValue{};

  // The getter and setter may capture handles or objects of the caller, so they are dropped
  // together with the callbacks that the base clears.
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }

 protected:
  bool Startup() override {
    // This must come before the getter, which may hold a raw pointer into the target.
    if (IsTargetGone()) return false;
    _start = getter();
    // The relative flag is read here and not at creation, so a caller can still set it on the
    // returned handle before the tween starts.
    _end = relative ? _start + endValue : endValue;
    return true;
  }

  // Only the loop number and the end position matter to a plain value; the position it came from,
  // the callback flag and the serial are ignored.
  GotoResult Render(int loop, double, double to, bool, unsigned) override {
    // Checked again on each render because the target can be destroyed between two frames, after
    // Startup has succeeded.
    if (IsTargetGone()) return GotoResult::TargetGone;
    const float e = EasedProgress(to);
    setter(ValueAt(loop, e));
    return GotoResult::Ok;
  }

  // The value at eased progress `e` of loop `loop` (incremental loops carry on from the last end).
  T ValueAt(int loop, float e) const {
    if constexpr (std::is_same_v<T, int>) {
      // Integers are blended in double and rounded once at the end, after the loop offset. From 0
      // to 10 at e = 0.26 gives 2.6, written as 3; in loop 2 of an incremental tween it is 22.6,
      // written as 23.
      double x = _start + static_cast<double>(_end - _start) * e;
      if (loopType == LoopType::Incremental) x += static_cast<double>(_end - _start) * loop;
      return static_cast<int>(std::lround(x));
    } else {
      T v = Mix(_start, _end, e);
      // Each finished loop shifts the value by one full distance: from 2 to 5, loop 2 at e = 0
      // starts at 2 + 3 * 2 = 8, where loop 1 ended.
      if (loopType == LoopType::Incremental && loop > 0) v = v + (_end - _start) * static_cast<float>(loop);
      return v;
    }
  }

 private:
  T _start{};
  T _end{};
};

// How a tween reads and writes one property of a transform. The transform is the tween's target,
// so the tween stops before it would touch a destroyed one.
template <class T>
struct Accessor {
  std::function<T()> get;
  std::function<void(T)> set;
};

// The lambdas keep a raw pointer and do not check it. A core using them must have the transform as
// its target, so that the check in Startup and Render runs first.
Accessor<glm::vec3> PositionOf(Transform* tr, bool local) {
  if (local) return {[tr] { return tr->LocalPosition(); }, [tr](glm::vec3 v) { tr->SetLocalPosition(v); }};
  return {[tr] { return tr->Position(); }, [tr](glm::vec3 v) { tr->SetPosition(v); }};
}
Accessor<glm::quat> RotationOf(Transform* tr, bool local) {
  if (local) return {[tr] { return tr->LocalRotation(); }, [tr](glm::quat q) { tr->SetLocalRotation(q); }};
  return {[tr] { return tr->Rotation(); }, [tr](glm::quat q) { tr->SetRotation(q); }};
}
Accessor<glm::vec3> LocalScaleOf(Transform* tr) {
  return {[tr] { return tr->LocalScale(); }, [tr](glm::vec3 v) { tr->SetLocalScale(v); }};
}

// Works for any core with members named getter and setter of matching type, so the launch
// functions can share it.
template <class Core, class T>
void Bind(Core& core, Accessor<T> property) {
  core.getter = std::move(property.get);
  core.setter = std::move(property.set);
}

template <class T>
Tween LaunchValue(std::function<T()> get, std::function<void(T)> set, T end, float duration, Object* target,
                  Ease ease = Ease::OutQuad) {
  auto core = std::make_shared<ValueCore<T>>();
  core->getter = std::move(get);
  core->setter = std::move(set);
  core->endValue = end;
  core->ease = ease;
  // hasTarget is set only for a real target. Without it IsTargetGone stays false, and the tween
  // does not depend on the lifetime of any object.
  if (target) {
    core->target = Ref<Object>(target);
    core->hasTarget = true;
  }
  return Tween(Launch(core, duration));
}
template <class T>
Tween LaunchValue(Accessor<T> property, T end, float duration, Object* target) {
  return LaunchValue(std::move(property.get), std::move(property.set), end, duration, target);
}

// Position along a line with `jumps` parabolic arcs of `power` height on top of it.
class JumpCore final : public ValueCore<glm::vec3> {
 public:
  float power = 0;
  // At least 1; LaunchJump raises smaller values.
  int jumps = 1;

 protected:
  GotoResult Render(int loop, double, double to, bool, unsigned) override {
    if (IsTargetGone()) return GotoResult::TargetGone;
    const float e = EasedProgress(to);
    glm::vec3 p = ValueAt(loop, e);
    // The arc is left out at both ends so that they are exact, and also where an overshooting ease
    // leaves 0..1.
    if (e > 0 && e < 1) {
      const float x = e * static_cast<float>(jumps);
      const float f = x - std::floor(x);
      // f runs 0..1 within one arc, and 4 * f * (1 - f) is 0 at its ends and 1 in the middle. With
      // 2 jumps, power 3 and e = 0.25, x and f are 0.5 and y rises by the full 3.
      p.y += power * 4 * f * (1 - f);
    }
    setter(p);
    return GotoResult::Ok;
  }
};

// Turns a rotation in one of four ways. Fast blends quaternions, FastBeyond360 blends Euler angles
// so that full turns survive, and the two add modes apply a growing turn to the start rotation.
class RotateCore final : public TweenCore {
 public:
  std::function<glm::quat()> getter;
  std::function<void(glm::quat)> setter;
  RotateMode mode = RotateMode::Fast;
  // The end angles, or the angles to add, for every mode but Fast, which takes its end from endOf.
  glm::vec3 euler{0};
  // For Fast: the end rotation from the start rotation and the relative flag.
  std::function<glm::quat(const glm::quat& start, bool relative)> endOf;

  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
    endOf = nullptr;
  }

 protected:
  bool Startup() override {
    if (IsTargetGone()) return false;
    _startQ = getter();
    _startEuler = quat::ToEuler(_startQ);
    // The add modes need no end value: Render builds their rotation from the start rotation and
    // the angles alone.
    if (mode == RotateMode::Fast)
      _endQ = endOf(_startQ, relative);
    else if (mode == RotateMode::FastBeyond360)
      _endEuler = relative ? _startEuler + euler : euler;
    return true;
  }
  GotoResult Render(int loop, double, double to, bool, unsigned) override {
    if (IsTargetGone()) return GotoResult::TargetGone;
    const float e = EasedProgress(to);
    // Whole loops already done, counted only for incremental tweens, so that the next loop goes on
    // from the last end.
    const float turns = loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    glm::quat q;
    switch (mode) {
      case RotateMode::Fast:
        // The exact stored rotations are used at both ends, because slerp and normalize could
        // change them by a rounding error.
        q = e == 0 ? _startQ : e == 1 ? _endQ : glm::normalize(glm::slerp(_startQ, _endQ, e));
        break;
      case RotateMode::FastBeyond360:
        // The angles are blended as plain numbers. From y = 0 to 720, e = 0.25 gives 180, and the
        // same point in loop 1 of an incremental tween gives 900.
        q = quat::Euler(Mix(_startEuler, _endEuler, e) + (_endEuler - _startEuler) * turns);
        break;
      case RotateMode::WorldAxisAdd:
        // The order of the product picks the axes: the added turn on the left acts around the
        // outer axes, on the right, as in the next case, around the object's own. With 90 degrees,
        // e = 0.5 and one loop done, the turn is 135.
        q = quat::Euler(euler * (e + turns)) * _startQ;
        break;
      case RotateMode::LocalAxisAdd:
        q = _startQ * quat::Euler(euler * (e + turns));
        break;
    }
    setter(q);
    return GotoResult::Ok;
  }

 private:
  glm::quat _startQ{1, 0, 0, 0}, _endQ{1, 0, 0, 0};
  glm::vec3 _startEuler{0}, _endEuler{0};
};

// An offset from the start value that ends at zero: a decaying swing or a random shake.
class OffsetCore final : public TweenCore {
 public:
  std::function<glm::vec3()> getter;
  std::function<void(glm::vec3)> setter;
  bool shake = false;
  glm::vec3 amount{0};  // punch, or shake strength
  // Number of swings or shake steps. LaunchOffset keeps it at 1 or more, since Startup divides by
  // it.
  int vibrato = 10;
  float elasticity = 1;
  bool fadeOut = true;

  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }

 protected:
  bool Startup() override {
    if (IsTargetGone()) return false;
    _start = getter();
    if (shake) {
      // Random stops drawn once from the engine's generator, shrinking towards the end.
      _points.clear();
      for (int i = 0; i < vibrato; ++i) {
        // With vibrato 10 the stops scale by 1, 0.9, 0.8 and so on down to 0.1.
        const float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(vibrato) : 1;
        // The strength scales each axis separately, so an axis with strength 0 does not shake.
        _points.push_back(Random::InsideUnitSphere() * amount * fade);
      }
    }
    return true;
  }
  GotoResult Render(int, double, double to, bool, unsigned) override {
    if (IsTargetGone()) return GotoResult::TargetGone;
    const float e = EasedProgress(to);
    glm::vec3 offset{0};
    // Outside the open range the offset stays zero, which brings the property back to exactly its
    // start value at the end.
    if (e > 0 && e < 1) {
      const float n = static_cast<float>(std::max(1, vibrato));
      const float x = e * n;
      // k is the step being played and f the progress within it: with vibrato 10 and e = 0.25, x
      // is 2.5, so k = 2 and f = 0.5.
      const int k = static_cast<int>(x);
      const float f = x - static_cast<float>(k);
      if (shake) {
        // The path runs from zero through the stops and back to zero, so the first step has no
        // stop before it and the last none after it. For k = 2 it lies between _points[1] and
        // _points[2].
        const glm::vec3 a = k == 0 ? glm::vec3(0) : _points[static_cast<std::size_t>(k - 1)];
        const glm::vec3 b = k + 1 >= vibrato ? glm::vec3(0) : _points[static_cast<std::size_t>(k)];
        offset = Mix(a, b, f);
      } else {
        // Even swings go along the punch, odd ones against it, scaled by elasticity; at 0 the odd
        // swings rest at the start. For k = 2, f = 0.5 and e = 0.25 the offset is 0.75 of the
        // punch.
        const float side = k % 2 == 0 ? 1 : -elasticity;
        offset = amount * (side * (1 - e) * std::sin(std::numbers::pi_v<float> * f));
      }
    }
    // The offset is added to the captured start, not to the current value, so offsets do not pile
    // up. Changes that other code makes to this property meanwhile are overwritten.
    setter(_start + offset);
    return GotoResult::Ok;
  }

 private:
  glm::vec3 _start{0};
  std::vector<glm::vec3> _points;
};

Tween LaunchOffset(Transform& t, bool scale, bool shake, const glm::vec3& amount, float duration, int vibrato,
                   float elasticity, bool fadeOut) {
  Transform* tr = &t;
  auto core = std::make_shared<OffsetCore>();
  // Position offsets are always applied in local space, so a moving parent carries the shaking
  // object along.
  Bind(*core, scale ? LocalScaleOf(tr) : PositionOf(tr, true));
  core->shake = shake;
  core->amount = amount;
  core->vibrato = std::max(1, vibrato);
  core->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  core->fadeOut = fadeOut;
  // A linear ease spaces the shake steps evenly in time, while a punch begins fast and slows down.
  core->ease = shake ? Ease::Linear : Ease::OutQuad;
  core->target = Ref<Object>(tr);
  core->hasTarget = true;
  return Tween(Launch(core, duration));
}

Tween LaunchJump(Transform& t, bool local, const glm::vec3& end, float power, int jumps, float duration) {
  Transform* tr = &t;
  auto core = std::make_shared<JumpCore>();
  Bind(*core, PositionOf(tr, local));
  core->endValue = end;
  core->power = power;
  core->jumps = std::max(1, jumps);
  core->target = Ref<Object>(tr);
  core->hasTarget = true;
  return Tween(Launch(core, duration));
}

Tween LaunchRotate(Transform& t, bool local, RotateMode mode, const glm::vec3& euler,
                   std::function<glm::quat(const glm::quat&, bool)> endOf, float duration) {
  Transform* tr = &t;
  auto core = std::make_shared<RotateCore>();
  Bind(*core, RotationOf(tr, local));
  core->mode = mode;
  core->euler = euler;
  // Startup calls this in Fast mode without checking it, so it must not be empty there.
  core->endOf = std::move(endOf);
  core->target = Ref<Object>(tr);
  core->hasTarget = true;
  return Tween(Launch(core, duration));
}

Tween RotateEuler(Transform& t, bool local, const glm::vec3& euler, float duration, RotateMode mode) {
  auto endOf = [euler](const glm::quat& start, bool relative) {
    // A relative turn adds the angles to the start rotation's Euler angles, and the sum becomes
    // one end rotation.
    return quat::Euler(relative ? quat::ToEuler(start) + euler : euler);
  };
  return LaunchRotate(t, local, mode, euler, endOf, duration);
}

Tween RotateQuaternion(Transform& t, bool local, const glm::quat& end, float duration) {
  // With the end on the right of the product, a relative turn is made around the object's own axes
  // as they stand at the start.
  auto endOf = [end](const glm::quat& start, bool relative) { return relative ? start * end : end; };
  return LaunchRotate(t, local, RotateMode::Fast, glm::vec3(0), endOf, duration);
}

// One axis of a position, the others left as they are each frame.
Tween MoveAxis(Transform& t, bool local, int axis, float end, float duration) {
  Transform* tr = &t;
  const Accessor<glm::vec3> position = PositionOf(tr, local);
  // axis is the vector index: 0 for x, 1 for y, 2 for z. Both lambdas hold their own copy of the
  // accessor, so they outlive this function.
  auto get = [position, axis] { return position.get()[axis]; };
  auto set = [position, axis](float v) {
    // The whole position is read again on each write, so tweens on different axes of one transform
    // can run side by side without undoing each other.
    glm::vec3 p = position.get();
    p[axis] = v;
    position.set(p);
  };
  // The type is spelled out because it cannot be deduced from lambdas.
  return LaunchValue<float>(std::move(get), std::move(set), end, duration, tr);
}

}  // namespace

// These overloads are the fixed set of types that the header's To template can reach, as
// LaunchValue is local to this source. A new value type needs an overload here and a declaration
// there.
Tween MakeTo(std::function<float()> get, std::function<void(float)> set, float end, float duration, Object* target) {
  return LaunchValue(std::move(get), std::move(set), end, duration, target);
}
Tween MakeTo(std::function<int()> get, std::function<void(int)> set, int end, float duration, Object* target) {
  return LaunchValue(std::move(get), std::move(set), end, duration, target);
}
Tween MakeTo(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end, float duration,
             Object* target) {
  return LaunchValue(std::move(get), std::move(set), end, duration, target);
}
Tween MakeTo(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end, float duration,
             Object* target) {
  return LaunchValue(std::move(get), std::move(set), end, duration, target);
}
Tween MakeTo(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 end, float duration,
             Object* target) {
  return LaunchValue(std::move(get), std::move(set), end, duration, target);
}
Tween MakeTo(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration, Object* target) {
  return LaunchValue(std::move(get), std::move(set), end, duration, target);
}

}  // namespace detail

Tween DoMove(Transform& t, const glm::vec3& end, float duration) {
  return detail::LaunchValue(detail::PositionOf(&t, false), end, duration, &t);
}
Tween DoLocalMove(Transform& t, const glm::vec3& end, float duration) {
  return detail::LaunchValue(detail::PositionOf(&t, true), end, duration, &t);
}
Tween DoMoveX(Transform& t, float end, float duration) { return detail::MoveAxis(t, false, 0, end, duration); }
Tween DoMoveY(Transform& t, float end, float duration) { return detail::MoveAxis(t, false, 1, end, duration); }
Tween DoMoveZ(Transform& t, float end, float duration) { return detail::MoveAxis(t, false, 2, end, duration); }
Tween DoLocalMoveX(Transform& t, float end, float duration) { return detail::MoveAxis(t, true, 0, end, duration); }
Tween DoLocalMoveY(Transform& t, float end, float duration) { return detail::MoveAxis(t, true, 1, end, duration); }
Tween DoLocalMoveZ(Transform& t, float end, float duration) { return detail::MoveAxis(t, true, 2, end, duration); }

Tween DoJump(Transform& t, const glm::vec3& end, float jumpPower, int numJumps, float duration) {
  return detail::LaunchJump(t, false, end, jumpPower, numJumps, duration);
}
Tween DoLocalJump(Transform& t, const glm::vec3& end, float jumpPower, int numJumps, float duration) {
  return detail::LaunchJump(t, true, end, jumpPower, numJumps, duration);
}

Tween DoPunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  // The closing true is fadeOut, which only a shake reads; the punch formula has its own decay.
  return detail::LaunchOffset(t, false, false, punch, duration, vibrato, elasticity, true);
}
Tween DoShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, bool fadeOut) {
  // The 1 fills the elasticity parameter, which only a punch reads.
  return detail::LaunchOffset(t, false, true, strength, duration, vibrato, 1, fadeOut);
}
Tween DoShakePosition(Transform& t, float duration, float strength, int vibrato, bool fadeOut) {
  return DoShakePosition(t, duration, glm::vec3(strength), vibrato, fadeOut);
}

Tween DoRotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  return detail::RotateEuler(t, false, euler, duration, mode);
}
Tween DoLocalRotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode) {
  return detail::RotateEuler(t, true, euler, duration, mode);
}
Tween DoRotateQuaternion(Transform& t, const glm::quat& end, float duration) {
  return detail::RotateQuaternion(t, false, end, duration);
}
Tween DoLocalRotateQuaternion(Transform& t, const glm::quat& end, float duration) {
  return detail::RotateQuaternion(t, true, end, duration);
}

Tween DoLookAt(Transform& t, const glm::vec3& worldTarget, float duration, const glm::vec3& up) {
  Transform* tr = &t;
  // This runs in Startup, after the target check, so the direction is taken from where the
  // transform is then, not where it was at creation. The relative flag is ignored.
  auto endOf = [tr, worldTarget, up](const glm::quat& start, bool) {
    const glm::vec3 dir = worldTarget - tr->Position();
    // Too close to the point there is no usable direction, so the start rotation is kept. The
    // limit is on the squared length, so 1e-12 means a distance of 1e-6.
    if (glm::dot(dir, dir) < 1e-12f) return start;
    return quat::LookRotation(dir, up);
  };
  return detail::LaunchRotate(t, false, RotateMode::Fast, glm::vec3(0), endOf, duration);
}

Tween DoScale(Transform& t, const glm::vec3& end, float duration) {
  return detail::LaunchValue(detail::LocalScaleOf(&t), end, duration, &t);
}
Tween DoScale(Transform& t, float end, float duration) { return DoScale(t, glm::vec3(end), duration); }

Tween DoPunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return detail::LaunchOffset(t, true, false, punch, duration, vibrato, elasticity, true);
}
Tween DoShakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato, bool fadeOut) {
  return detail::LaunchOffset(t, true, true, strength, duration, vibrato, 1, fadeOut);
}
Tween DoShakeScale(Transform& t, float duration, float strength, int vibrato, bool fadeOut) {
  return DoShakeScale(t, duration, glm::vec3(strength), vibrato, fadeOut);
}

Tween DoVirtualFloat(float from, float to, float duration, std::function<void(float)> onUpdate) {
  // There is no property to read, so the getter returns the fixed start value, and with no target
  // the tween is not tied to any object.
  return detail::LaunchValue<float>([from] { return from; },
                                    [fn = std::move(onUpdate)](float v) {
                                      // An empty callback is allowed; calling an empty
                                      // std::function would throw.
                                      if (fn) fn(v);
                                    },
                                    to, duration, nullptr);
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  Sequence s = MakeSequence();
  // The wait is an interval inside a sequence, so the callback fires when its single loop ends.
  // Using OnStepComplete leaves OnComplete free for the caller to set on the returned handle.
  s.AppendInterval(delay).OnStepComplete(std::move(callback)).SetUpdate(ignoreTimeScale);
  return s;
}

}  // namespace engine
