/*
 * Takes the vector to the camera, drops its part along the kept axis and turns the object to face
 * along what remains.
 */
#include "game/Visuals/LookAtCameraProjected.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"

namespace game {

void LookAtCameraProjected::Load(engine::FieldReader& r) {
  r.Field("_project", _project);
  r.Field("_plus", _plus);
  r.Field("_rotationSpeed", _rotationSpeed);
}

void LookAtCameraProjected::Start() { _camera = engine::Camera::Main(); }

void LookAtCameraProjected::LateUpdate() {
  if (!_camera) return;
  engine::Transform& tr = GetTransform();
  glm::vec3 d = _camera->GetTransform().Position() - tr.Position();
  float axisSqr = glm::dot(_project, _project);
  // Dividing by the squared length lets the axis have any length: for d (3,4,0) and axis (0,2,0),
  // 8/4 times the axis is removed, leaving (3,0,0). A zero axis skips the step instead of dividing
  // by zero.
  if (axisSqr >= std::numeric_limits<float>::min()) d -= _project * (glm::dot(d, _project) / axisSqr);
  // Straight above or below along the kept axis there is no direction to face.
  if (glm::dot(d, d) < 1e-12f) return;
  glm::quat target = engine::quat::LookRotation(d, _project) * engine::quat::Euler(_plus);
  if (_rotationSpeed == 0.0f)
    tr.SetRotation(target);
  else
    tr.SetRotation(engine::quat::RotateTowards(tr.Rotation(), target, _rotationSpeed * engine::Time::DeltaTime()));
}

}  // namespace game
