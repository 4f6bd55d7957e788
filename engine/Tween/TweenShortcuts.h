#pragma once
// Ready-made tweens. Each returns a running Tween (chain settings on it) that starts moving in
// the next frame; the transform ones take the transform as their target, so destroying its
// object stops them silently and KillTweensOf(&transform) kills them.
//
//   DoMove(GetTransform(), spot, 0.4f).SetEase(Ease::InOutSine).OnComplete([this] { Arrived(); });
//   To([&] { return _fill; }, [&](float v) { _fill = v; }, 1.0f, 0.5f, this);
//
// End values are reached exactly. Start values are read when the tween starts. Including this
// header gives the whole tween API (handles, sequences, KillTweensOf).

#include <functional>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Core/Color.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"
#include "engine/Tween/TweenSystem.h"  // KillTweensOf, KillAllTweens

namespace engine {

class Object;
class Transform;

/// How a rotation tween turns.
enum class RotateMode {
  Fast,           ///< The shortest way to the end rotation (never more than 180°).
  FastBeyond360,  ///< Through the Euler angles as given, so (0, 720, 0) spins twice.
  WorldAxisAdd,   ///< Adds the angles around the world axes (always relative).
  LocalAxisAdd,   ///< Adds the angles around the object's own axes (always relative).
};

// ---- position (world, or local to the parent) ----
Tween DoMove(Transform& transform, const glm::vec3& end, float duration);
Tween DoMoveX(Transform& transform, float end, float duration);
Tween DoMoveY(Transform& transform, float end, float duration);
Tween DoMoveZ(Transform& transform, float end, float duration);
Tween DoLocalMove(Transform& transform, const glm::vec3& end, float duration);
Tween DoLocalMoveX(Transform& transform, float end, float duration);
Tween DoLocalMoveY(Transform& transform, float end, float duration);
Tween DoLocalMoveZ(Transform& transform, float end, float duration);
/// Moves to `end` in `numJumps` arcs of `jumpPower` height (world units) above the straight line.
Tween DoJump(Transform& transform, const glm::vec3& end, float jumpPower, int numJumps, float duration);
Tween DoLocalJump(Transform& transform, const glm::vec3& end, float jumpPower, int numJumps, float duration);
/// Punches the position by `punch` and springs back to where it was; `vibrato` swings,
/// `elasticity` 0..1 how far each swing goes past the start.
Tween DoPunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1);
/// Shakes the local position by up to `strength` and returns to where it was.
Tween DoShakePosition(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                      bool fadeOut = true);
Tween DoShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10, bool fadeOut = true);

// ---- rotation (Euler degrees, z then x then y) ----
Tween DoRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DoLocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DoRotateQuaternion(Transform& transform, const glm::quat& end, float duration);
Tween DoLocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration);
/// Turns so the forward axis points at `worldTarget` (the direction is taken at the start).
Tween DoLookAt(Transform& transform, const glm::vec3& worldTarget, float duration, const glm::vec3& up = {0, 1, 0});

// ---- local scale ----
Tween DoScale(Transform& transform, const glm::vec3& end, float duration);
Tween DoScale(Transform& transform, float end, float duration);
Tween DoPunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DoShakeScale(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                   bool fadeOut = true);
Tween DoShakeScale(Transform& transform, float duration, float strength = 1, int vibrato = 10, bool fadeOut = true);

// ---- plain values ----
namespace detail {
Tween MakeTo(std::function<float()> get, std::function<void(float)> set, float end, float duration, Object* target);
Tween MakeTo(std::function<int()> get, std::function<void(int)> set, int end, float duration, Object* target);
Tween MakeTo(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end, float duration,
             Object* target);
Tween MakeTo(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end, float duration,
             Object* target);
Tween MakeTo(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 end, float duration,
             Object* target);
Tween MakeTo(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration, Object* target);
}  // namespace detail

/// Tweens any value from what `getter` returns at the start to `end`, writing it through `setter`
/// (float, int (rounded), vec2, vec3, vec4, Color). With a `target`, destroying it stops the
/// tween silently; give one whenever the getter or setter touches an object.
template <class Getter, class Setter, class End>
Tween To(Getter&& getter, Setter&& setter, const End& end, float duration, Object* target = nullptr) {
  using V = std::decay_t<std::invoke_result_t<Getter&>>;
  return detail::MakeTo(std::function<V()>(std::forward<Getter>(getter)),
                        std::function<void(V)>(std::forward<Setter>(setter)), static_cast<V>(end), duration, target);
}

/// A float from `from` to `to`, handed to `onUpdate` every frame it moves.
Tween DoVirtualFloat(float from, float to, float duration, std::function<void(float)> onUpdate);
/// Calls `callback` once after `delay` seconds, of real time by default (like the library's).
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

}  // namespace engine
