#pragma once
// One visible coin (or key) of a pile or a payment. Carries no value: money is counted before a
// coin moves. Two flights: DropTo (burst up, then fall along `_dropCurve` onto a point; the
// upgrade plate's payment) and MoveTo (burst, then fly into a moving target while shrinking; a
// pile's give run). A new flight stops the running one.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/Services/AnimationCurve.h"
#include "engine/Tween/Ease.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Utils/FloatRange.h"

namespace game {

class MoneyItem : public BackpackItem {
 public:
  void Load(engine::FieldReader& r) override;

  /// Bursts, then falls onto `endPos`; `onComplete(item)` on landing (required), then destroyed
  /// when `killOnComplete`.
  void DropTo(const glm::vec3& endPos, std::function<void(MoneyItem&)> onComplete, bool killOnComplete);
  /// Cancels any movement, bursts, then flies into `target` (followed while it moves), faster
  /// (factor 0.33) when `isPlayerInZone` is false; destroyed at the end when
  /// `killOnMoveComplete`. `playerOffset` is accepted and not used.
  void MoveTo(engine::Transform& target, const glm::vec3& playerOffset, bool isPlayerInZone, bool killOnMoveComplete);

  bool IsFlying() const { return _moveRoutine.IsRunning(); }
  const glm::vec3& InitialScale() const { return _initialScale; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine DropRoutine(glm::vec3 endPos, std::function<void(MoneyItem&)> onComplete, bool killOnComplete);
  engine::Routine MoveRoutine(engine::Ref<engine::Transform> target, bool isPlayerInZone, bool killOnMoveComplete);
  glm::vec3 RandomOffset() const;
  void StopFlight();

  /// World height over normalised fall time 0..1 in DropTo; at least three keys: keys 0 and 2
  /// are rewritten per drop (start and end height), key 1 (the apex) stays as designed.
  engine::AnimationCurve _dropCurve{{{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 0, 0, 0}}};
  float _moveTime = 0.3f;  ///< Seconds of the fall in DropTo. Default 0.3, above 0.
  FloatRange _flyInDuration{0.2f,
                            0.35f};  ///< Seconds of MoveTo's final flight (before the zone factor). Default 0.2..0.35.
  FloatRange _burstDuration{0.425f, 0.3f};  ///< Seconds of the burst, drawn between the ends. Default 0.425..0.3.
  engine::Ease _burstRotEase = engine::Ease::InOutQuad;    ///< Easing of the burst rotations. Default InOutQuad.
  engine::Ease _burstMoveEase = engine::Ease::InOutQuad;   ///< Easing of the burst move. Default InOutQuad.
  engine::Ease _burstScaleEase = engine::Ease::InOutSine;  ///< Easing of the burst scale. Default InOutSine.
  FloatRange _burstScaleMod{1.15f, 1.3f};                  ///< Burst scale, times the initial scale. Default 1.15..1.3.
  glm::vec3 _burstOffsetMin{-0.5f, 0.5f, -0.5f};  ///< Per-axis lower bound (m) of the burst point's random offset.
  glm::vec3 _burstOffsetMax{0.5f, 1.0f, 0.5f};    ///< Per-axis upper bound (m) of the burst point's random offset.
  FloatRange _burstRotateOffset{-45.0f,
                                45.0f};  ///< Extra tilt per axis (degrees) after MoveTo's burst. Default −45..45.
  FloatRange _burstCompleteDelay{0.1f, 0.3f};  ///< Seconds between burst and flight. Default 0.1..0.3.
  FloatRange _targetFlyScaleMod{0.5f,
                                0.6f};  ///< Scale at the end of MoveTo, times the initial scale. Default 0.5..0.6.
  float _moveTargetYOffset = 1;         ///< Height (m) above the target that MoveTo flies to. Default 1.
  float _dropHeightMod = 0.5f;          ///< Height (m) of DropTo's burst point above the end point. Default 0.5.

  engine::RoutineHandle _moveRoutine;  // this item's flight (not the base item's routine)
  engine::Tween _burst;                // the running burst of the flight, killed with it
  engine::Tween _burstTilt;            // MoveTo's tilt after the burst
  glm::vec3 _initialScale{1.0f};
};

}  // namespace game
