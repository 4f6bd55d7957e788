/*
 * Runs a coin's two flights as coroutines of the same shape: a tweened burst, a random pause, then
 * a loop that places the transform frame by frame. _moveRoutine, _burst and _burstTilt hold the
 * parts of the current flight, and StopFlight ends all three before a new flight starts or when
 * the item is destroyed.
 */
#include "game/Backpack/MoneyItem.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"

namespace game {

namespace {
constexpr float kOutOfZoneFactor = 0.33f;  // burst and flight time factor of coins leaving after the player left
constexpr float kBurstRotatePart = 0.75f;  // share of the burst the MoveTo burst rotation takes

// A uniformly random rotation (Shoemake's method on three draws in [0, 1]).
glm::quat RandomRotation(engine::RandomSource& random) {
  // Declarators in one declaration are evaluated left to right, so the three draws keep a fixed
  // order; draws written as function arguments would not.
  const float u1 = random.Value(), u2 = random.Value(), u3 = random.Value();
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  const float t1 = glm::two_pi<float>() * u2, t2 = glm::two_pi<float>() * u3;
  // The first argument is w. The squares of the four parts sum to (1 - u1) + u1 = 1, so
  // normalising only removes rounding error.
  return glm::normalize(glm::quat(b * std::cos(t2), a * std::sin(t1), a * std::cos(t1), b * std::sin(t2)));
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
}  // namespace

void MoneyItem::Load(engine::FieldReader& r) {
  BackpackItem::Load(r);
  // DropRoutine reads and rewrites keys 0 to 2, hence the minimum of three.
  r.Field("_dropCurve", _dropCurve, engine::Length::AtLeast(3));
  // DropRoutine divides by this time, so zero must not get through.
  r.Field("_moveTime", _moveTime, engine::Limit::Above(0));
  r.Field("_flyInDuration", _flyInDuration);
  r.Field("_burstDuration", _burstDuration);
  r.Field("_burstRotEase", _burstRotEase);
  r.Field("_burstMoveEase", _burstMoveEase);
  r.Field("_burstScaleEase", _burstScaleEase);
  r.Field("_burstScaleMod", _burstScaleMod);
  r.Field("_burstOffsetMin", _burstOffsetMin);
  r.Field("_burstOffsetMax", _burstOffsetMax);
  r.Field("_burstRotateOffset", _burstRotateOffset);
  r.Field("_burstCompleteDelay", _burstCompleteDelay);
  r.Field("_targetFlyScaleMod", _targetFlyScaleMod);
  r.Field("_moveTargetYOffset", _moveTargetYOffset);
  r.Field("_dropHeightMod", _dropHeightMod);
}

void MoneyItem::Awake() {
  BackpackItem::Awake();
  // Captured once, since both flights scale relative to it; reading the current scale instead
  // would compound what an earlier flight left behind.
  _initialScale = GetTransform().LocalScale();
}

void MoneyItem::OnDestroy() { StopFlight(); }

void MoneyItem::StopFlight() {
  if (_moveRoutine.IsRunning()) StopCoroutine(_moveRoutine);
  _moveRoutine = {};
  // The burst tweens run apart from the coroutine, so stopping the coroutine alone would leave
  // them moving the coin.
  _burst.Kill(false);
  _burstTilt.Kill(false);
}

glm::vec3 MoneyItem::RandomOffset() const {
  // Braced initialisation fixes the order of the draws to x, y, z, which a parenthesised
  // constructor call would not promise.
  return {engine::Random::Of(*this).Range(_burstOffsetMin.x, _burstOffsetMax.x),
          engine::Random::Of(*this).Range(_burstOffsetMin.y, _burstOffsetMax.y),
          engine::Random::Of(*this).Range(_burstOffsetMin.z, _burstOffsetMax.z)};
}

// ---- DropTo ----

void MoneyItem::DropTo(const glm::vec3& endPos, std::function<void(MoneyItem&)> onComplete, bool killOnComplete) {
  // Only logs: the drop goes ahead, and DropRoutine tests the callback again before calling it.
  if (!onComplete) engine::Log::Error("MoneyItem.DropTo needs an onComplete callback");
  StopFlight();
  _moveRoutine = StartCoroutine(DropRoutine(endPos, std::move(onComplete), killOnComplete));
}

engine::Routine MoneyItem::DropRoutine(glm::vec3 endPos, std::function<void(MoneyItem&)> onComplete,
                                       bool killOnComplete) {
  engine::Transform& tr = GetTransform();
  // With the default settings the burst point lies 1.0 to 1.5 m above endPos: 0.5 fixed plus 0.5
  // to 1.0 drawn.
  const glm::vec3 burstPoint = endPos + glm::vec3(0, 1, 0) * _dropHeightMod + RandomOffset();
  const float d = _burstDuration.GetRandom();

  engine::Sequence burst = engine::MakeSequence();
  burst.Append(engine::DoRotateQuaternion(tr, RandomRotation(engine::Random::Of(*this)), d).SetEase(_burstRotEase));
  burst.Join(engine::DoMove(tr, burstPoint, d).SetEase(_burstMoveEase));
  burst.Join(engine::DoScale(tr, _initialScale * _burstScaleMod.GetRandom(), d).SetEase(_burstScaleEase));
  _burst = burst;
  co_await engine::WaitForCompletion(_burst);
  co_await engine::WaitSeconds(_burstCompleteDelay.GetRandom());

  // Detached with its world pose kept, so a parent that moves or is destroyed during the fall does
  // not take the coin along.
  tr.SetParent(nullptr, true);
  const glm::quat startRot = tr.Rotation();
  const glm::vec3 startPos = tr.Position();
  // Keys 0 and 2 follow this drop's start and end heights; the apex stays as designed.
  const float heights[3] = {startPos.y, _dropCurve[1].value, endPos.y};
  // Copying the key keeps its time and tangents; only the height changes. The apex is a world
  // height, not an offset: with the default curve, a fall from 3 to 1 gets the heights 3, 1.5, 1.
  for (int i = 0; i < 3; ++i) {
    engine::Keyframe k = _dropCurve[i];
    k.value = heights[i];
    _dropCurve.MoveKey(i, k);
  }

  float t = 0;
  while (t < 1) {
    t += engine::Time::DeltaTime() / _moveTime;
    const float c = std::clamp(t, 0.0f, 1.0f);
    tr.SetPosition(
        {startPos.x + (endPos.x - startPos.x) * c, _dropCurve.Evaluate(t), startPos.z + (endPos.z - startPos.z) * c});
    tr.SetRotation(glm::slerp(startRot, glm::quat(1, 0, 0, 0), c));
    co_await engine::NextFrame();
  }

  // The last step usually overshoots: at 0.3 s per fall and 0.12 s frames, t runs 0.4, 0.8, 1.2.
  // The height was evaluated at that unclamped t, so the exact end pose is set here.
  tr.SetPositionAndRotation(endPos, glm::quat(1, 0, 0, 0));
  // Cleared before the callback, so the item no longer counts as flying there and the handle of a
  // flight started by the callback is not wiped. Destruction comes last, so the callback gets a
  // live item.
  _moveRoutine = {};
  if (onComplete) onComplete(*this);
  if (killOnComplete) World().Destroy(&GetGameObject());
}

// ---- MoveTo ----

void MoneyItem::MoveTo(engine::Transform& target, const glm::vec3& /*playerOffset*/, bool isPlayerInZone,
                       bool killOnMoveComplete) {
  // The base item has a movement of its own, which would otherwise write to the same transform as
  // this flight.
  KillMovement();
  StopFlight();
  _moveRoutine =
      StartCoroutine(MoveRoutine(engine::Ref<engine::Transform>(&target), isPlayerInZone, killOnMoveComplete));
}

engine::Routine MoneyItem::MoveRoutine(engine::Ref<engine::Transform> target, bool isPlayerInZone,
                                       bool killOnMoveComplete) {
  engine::Transform& tr = GetTransform();
  const glm::vec3 offset = RandomOffset();
  // The burst is aimed at where the target is now; only the final flight follows it.
  const glm::vec3 p = target ? target->Position() : tr.Position();
  // Shortens the burst and the final flight but not the pause between them: a flight drawn as 0.3
  // s takes about 0.1 s.
  const float k = isPlayerInZone ? 1.0f : kOutOfZoneFactor;
  const float d = _burstDuration.GetRandom() * k;
  const glm::quat burstRot = RandomRotation(engine::Random::Of(*this));
  const float pause = _burstCompleteDelay.GetRandom();
  glm::vec3 tilt;
  for (int axis = 0; axis < 3; ++axis) {
    const float angle = _burstRotateOffset.GetRandom();
    // The random sign lets a one-sided range, such as 10 to 45 degrees, tilt the coin either way.
    tilt[axis] = angle * (engine::Random::Of(*this).Range(0, 2) == 0 ? 1.0f : -1.0f);
  }
  const glm::quat tiltRot = engine::quat::Euler(tilt);

  engine::Sequence burst = engine::MakeSequence();
  burst.Append(engine::DoRotateQuaternion(tr, burstRot, kBurstRotatePart * d).SetEase(_burstRotEase));
  burst.Join(engine::DoMove(tr, p + offset, d).SetEase(_burstMoveEase));
  burst.Join(engine::DoScale(tr, _initialScale * _burstScaleMod.GetRandom(), d).SetEase(_burstScaleEase));
  _burst = burst;
  // Kept outside the sequence, so waiting for the burst does not wait for the tilt. With d = 0.4
  // and a pause of 0.2, it runs from 0.3 to 0.5 s and the flight begins at 0.6. Multiplying on the
  // right tilts about the coin's own axes.
  _burstTilt =
      engine::DoRotateQuaternion(tr, burstRot * tiltRot, pause).SetEase(_burstRotEase).SetDelay(kBurstRotatePart * d);
  co_await engine::WaitForCompletion(_burst);
  co_await engine::WaitSeconds(pause);

  const glm::vec3 startPos = tr.Position();
  const glm::vec3 startScale = tr.LocalScale();
  const float flight = _flyInDuration.GetRandom() * k;
  const float endScale = _targetFlyScaleMod.GetRandom();
  glm::vec3 goal = startPos;

  float t = 0;
  while (t < 1) {
    t += engine::Time::DeltaTime() / flight;
    const float c = std::clamp(t, 0.0f, 1.0f);
    // A target that is gone leaves the coin flying to where it was last seen.
    if (target) goal = target->Position() + glm::vec3(0, 1, 0) * _moveTargetYOffset;
    // Interpolating from the fixed start towards the current goal makes the coin arrive when c
    // reaches 1, however the target moves.
    tr.SetPosition(Lerp(startPos, goal, c));
    tr.SetLocalScale(Lerp(startScale, _initialScale * endScale, c));
    co_await engine::NextFrame();
  }

  _moveRoutine = {};
  if (killOnMoveComplete) World().Destroy(&GetGameObject());
}

}  // namespace game
