#pragma once
// Whether a world point shows on a camera's view.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
}

namespace game {

class ScreenExtensions {
 public:
  ScreenExtensions() = delete;

  /// The viewport point of `pos` lies within 0..1 on x and y, widened by `offset` (a positive
  /// offset accepts points that far beyond each edge). A point on the camera's own plane (viewport
  /// zero) counts as on screen. Points behind the camera are not told apart.
  static bool IsOnScreen(const glm::vec3& pos, const engine::Camera& camera, const glm::vec2& offset = glm::vec2(0.0f));
};

}  // namespace game
