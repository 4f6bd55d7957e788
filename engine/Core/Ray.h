#pragma once
// A half-line in world space: an origin and a unit direction. Cameras make them from screen and
// viewport points (picking, pointer-to-ground), physics may cast them.

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
  glm::vec3 Origin{0.0f};
  glm::vec3 Direction{0, 0, 1};  ///< Unit length.

  Ray() = default;
  /// `direction` is normalised here; a zero direction keeps +z.
  Ray(const glm::vec3& origin, const glm::vec3& direction) : Origin(origin) {
    float len = glm::length(direction);
    if (len > 1e-12f) Direction = direction / len;
  }
  /// The point `distance` units along the ray.
  glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace engine
