/*
 * Copies the camera's forward axis rather than aiming at its position; without a camera the
 * rotation stays.
 */
#include "game/Visuals/LookAtCamera.h"

#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"

namespace game {

void LookAtCamera::Start() { _camera = engine::Camera::Main(); }

void LookAtCamera::LateUpdate() {
  if (!_camera) return;
  GetTransform().SetForward(_camera->GetTransform().Forward());
}

}  // namespace game
