#include "game/Units/RigidMovements.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Services/Animator.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Input.h"

namespace game {

namespace {
const int kSpeedId = engine::Animator::StringToHash("Speed");
constexpr float kRestingStickSqr = 1e-10f;    // a squared stick length below this is a resting stick
constexpr float kFlatForwardEpsilon = 1e-5f;  // a camera looking straight down has no flat forward
constexpr float kStillAnimation = 0.005f;     // a shorter direction animates as standing
const glm::vec3 kUp{0, 1, 0};
}  // namespace

void RigidMovements::Load(engine::FieldReader& r) {
  r.Field("_animator", _animator);
  r.Field("_rigidbody", _rigidbody);
  r.Field("_speed", _speed);
  r.Field("_rotSpeed", _rotSpeed);
  r.Field("_acceleration", _acceleration);
}

void RigidMovements::Awake() {
  CameraTransform();
  if (!_rigidbody) engine::Log::Error(GetGameObject().GetName() + ": RigidMovements has no _rigidbody to move");
}

engine::Transform* RigidMovements::CameraTransform() {
  // The rig may make its camera after the player woke; looked up again until one exists.
  if (!_camera)
    if (engine::Camera* main = engine::Camera::Main()) _camera = engine::Ref<engine::Transform>(&main->GetTransform());
  return _camera.Get();
}

void RigidMovements::FixedUpdate() {
  const float dt = engine::Time::FixedDeltaTime();
  const glm::vec2 input = engine::Input::Joystick();

  glm::vec3 cameraForward{0, 0, 1}, cameraRight{1, 0, 0};
  if (engine::Transform* camera = CameraTransform()) {
    cameraForward = camera->Forward();
    cameraRight = camera->Right();
  } else if (!_warnedNoCamera) {
    _warnedNoCamera = true;
    engine::Log::Warning(GetGameObject().GetName() +
                         ": RigidMovements found no main camera; the stick steers along the world axes");
  }

  glm::vec3 forward = cameraForward - glm::dot(cameraForward, kUp) * kUp;
  const float forwardLength = glm::length(forward);
  forward = forwardLength > kFlatForwardEpsilon ? forward / forwardLength : glm::vec3(0.0f);
  glm::vec3 direction = forward * input.y + cameraRight * input.x;
  direction.y = 0;  // not normalised: a half-deflected stick walks at half speed

  if (glm::dot(input, input) < kRestingStickSqr) {
    _currentAcceleration = 0;  // stops at once; the next push starts from standstill
  } else {
    const float rise = _acceleration > 0 ? dt / _acceleration : 1.0f;
    _currentAcceleration = std::min(1.0f, _currentAcceleration + rise);
    if (glm::dot(direction, direction) > 0) {
      engine::Transform& body = _rigidbody ? _rigidbody->GetTransform() : GetTransform();
      const glm::quat target = engine::quat::LookRotation(direction, kUp);
      body.SetRotation(engine::quat::RotateTowards(body.Rotation(), target, dt * _rotSpeed * _currentAcceleration));
    }
  }

  if (_rigidbody) _rigidbody->SetVelocity(direction * (dt * _speed * _currentAcceleration));
  if (_animator) {
    const float length = glm::length(direction);
    _animator->SetFloat(kSpeedId, (length < kStillAnimation ? 0.0f : length) * _currentAcceleration);
  }
}

}  // namespace game
