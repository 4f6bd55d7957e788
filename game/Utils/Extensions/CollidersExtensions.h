#pragma once
// Random points inside a set of colliders (spawn and wander spots).

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class CollidersExtensions {
 public:
  CollidersExtensions() = delete;

  /// A uniform point of the bounding box of one collider drawn at random from the list; the
  /// origin for a list with no live collider.
  static glm::vec3 GetRandomPointInColliders(std::span<engine::Collider* const> colliders);
  static glm::vec3 GetRandomPointInColliders(const std::vector<engine::Ref<engine::Collider>>& colliders);
};

}  // namespace game
