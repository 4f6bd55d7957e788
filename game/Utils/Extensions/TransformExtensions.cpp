/*
 * Copies poses, finds the nearest transform and places world points on a UI rectangle. The
 * placement runs in two steps: camera pixels are scaled to rect units from the lower-left corner,
 * then shifted by the pivot and mapped to the screen by the rect itself.
 */
#include "game/Utils/Extensions/TransformExtensions.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "engine/Ui/RectTransform.h"

namespace game {

void TransformExtensions::SetPositionAndRotation(engine::Transform& transform, const engine::Transform& target) {
  transform.SetPositionAndRotation(target.Position(), target.Rotation());
}

glm::vec2 TransformExtensions::WorldToAnchoredPosition(const engine::RectTransform& rect, const glm::vec3& world,
                                                       const engine::Camera& camera) {
  glm::vec3 screen = camera.WorldToScreenPoint(world);
  glm::vec2 size = rect.Size();
  // At pixel 960 of a 1920-pixel-wide camera, a rect 400 wide gives 200. The minimum of 1 avoids
  // dividing by zero.
  return {screen.x * size.x / static_cast<float>(std::max(1, camera.PixelWidth())),
          screen.y * size.y / static_cast<float>(std::max(1, camera.PixelHeight()))};
}

glm::vec2 TransformExtensions::AnchoredToGlobalPosition(const engine::RectTransform& rect, const glm::vec2& anchored) {
  glm::vec2 pivot = glm::clamp(rect.Pivot(), glm::vec2(0.0f), glm::vec2(1.0f));
  // With a width of 400 and a pivot of 0.5, anchored x 100 becomes local x -100.
  glm::vec2 local = anchored - pivot * rect.Size();  // local space has its origin at the pivot
  return rect.LocalToScreenPoint(local);
}

glm::vec2 TransformExtensions::WorldToCanvasPosition(const engine::RectTransform& rect, const glm::vec3& world,
                                                     const engine::Camera& camera) {
  return AnchoredToGlobalPosition(rect, WorldToAnchoredPosition(rect, world, camera));
}

engine::Transform* TransformExtensions::GetClosesTransformTo(std::span<engine::Transform* const> transforms,
                                                             const glm::vec3& point) {
  if (transforms.empty()) return nullptr;
  engine::Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (engine::Transform* t : transforms) {
    if (!t) continue;
    float d = glm::distance(t->Position(), point);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  // Reached without a best when no entry had a finite distance; the result is still null if the
  // first entry is null.
  return best ? best : transforms.front();
}

}  // namespace game
