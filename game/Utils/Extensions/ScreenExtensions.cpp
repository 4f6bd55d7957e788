/*
 * Tests a world point against the camera's viewport on x and y; an offset of 0.1 accepts values
 * from -0.1 to 1.1.
 */
#include "game/Utils/Extensions/ScreenExtensions.h"

#include "engine/Services/Camera.h"

namespace game {

bool ScreenExtensions::IsOnScreen(const glm::vec3& pos, const engine::Camera& camera, const glm::vec2& offset) {
  glm::vec3 p = camera.WorldToViewportPoint(pos);
  if (p == glm::vec3(0.0f)) return true;
  return p.x + offset.x >= 0 && p.y + offset.y >= 0 && p.x - offset.x <= 1 && p.y - offset.y <= 1;
}

}  // namespace game
