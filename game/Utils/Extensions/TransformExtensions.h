#pragma once
// Pose copying, the nearest of several transforms, and world points placed on a UI rectangle.

#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
class RectTransform;
class Camera;
}  // namespace engine

namespace game {

class TransformExtensions {
 public:
  TransformExtensions() = delete;

  /// Copies `target`'s world position and rotation.
  static void SetPositionAndRotation(engine::Transform& transform, const engine::Transform& target);

  /// The screen point of `world` through `camera`, scaled from the camera's pixels to the width
  /// and height of `rect` (rect units from its lower-left corner).
  static glm::vec2 WorldToAnchoredPosition(const engine::RectTransform& rect, const glm::vec3& world,
                                           const engine::Camera& camera);
  /// The screen point (pixels) of a position given in rect units from `rect`'s lower-left corner;
  /// the rect's anchors place it in its parent, its pivot (clamped to 0..1) is its local origin.
  static glm::vec2 AnchoredToGlobalPosition(const engine::RectTransform& rect, const glm::vec2& anchored);
  /// WorldToAnchoredPosition, then AnchoredToGlobalPosition.
  static glm::vec2 WorldToCanvasPosition(const engine::RectTransform& rect, const glm::vec3& world,
                                         const engine::Camera& camera);

  /// The transform nearest to `point` (the first on ties, null entries skipped); the first element
  /// when none is a candidate, null for an empty list.
  static engine::Transform* GetClosesTransformTo(std::span<engine::Transform* const> transforms,
                                                 const glm::vec3& point);
};

}  // namespace game
