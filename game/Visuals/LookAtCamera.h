#pragma once
// A billboard: after every frame turns its object to face the same way as the main camera
// (found on the first frame), so it lies parallel to the view.

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class LookAtCamera : public engine::Component {
 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Camera> _camera;
};

}  // namespace game
