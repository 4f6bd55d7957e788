#pragma once
// Turns its object toward the main camera about one kept axis only (`_project`, e.g. up, so a
// sign faces the camera without tilting), plus a fixed extra rotation; after every frame, at
// once or at a limited turning speed.

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class LookAtCameraProjected : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  glm::vec3 _project{0.0f, 1.0f, 0.0f};  ///< The up axis kept (the look is flattened onto its plane), default world up.
  glm::vec3 _plus{0.0f};                 ///< Extra rotation after the look, Euler degrees, default none.
  float _rotationSpeed = 0.0f;           ///< Turning speed, degrees per second; 0 snaps at once (default).
  engine::Ref<engine::Camera> _camera;
};

}  // namespace game
