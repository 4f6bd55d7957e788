#pragma once
// Drives the player's body from the on-screen joystick, relative to the main camera's heading:
// every physics step it sets the Rigidbody's velocity (the step length is part of the product,
// so a speed S moves S × step units per second) and turns the body towards the stick. Needs a
// dynamic Rigidbody (solid walls stop it) and an Animator whose float "Speed" it drives.

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

class RigidMovements : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  void SetSpeed(float speed) { _speed = speed; }
  float GetSpeed() const { return _speed; }
  /// 0 at rest, rising to 1 over `_acceleration` seconds of pushed stick.
  float CurrentAcceleration() const { return _currentAcceleration; }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Transform* CameraTransform();

  engine::Ref<engine::Animator> _animator;    ///< Gets the float "Speed" (stick length × acceleration).
  engine::Ref<engine::Rigidbody> _rigidbody;  ///< The body moved; its transform is turned.
  float _speed = 3.0f;                        ///< Movement speed factor (per step, see above). Default 3.
  float _rotSpeed = 720.0f;                   ///< Turning speed at full acceleration, degrees per second. Default 720.
  float _acceleration = 2.0f;                 ///< Seconds from standing to full acceleration. Default 2.

  engine::Ref<engine::Transform> _camera;  // the main camera's transform, looked up on creation
  float _currentAcceleration = 0;          // 0..1
  bool _warnedNoCamera = false;
};

}  // namespace game
