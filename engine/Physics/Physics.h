#pragma once
// Physics queries for game code, on the current engine's PhysicsWorld, and the registration of
// the physics component types for content.

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class ComponentRegistry;

class Physics {
 public:
  /// Enabled colliders whose footprint on the ground plane overlaps the circle of `radius`
  /// round `center` (height ignored), in instance id order. Empty when no collider exists yet.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, bool includeTriggers = true);
};

/// BoxCollider, SphereCollider, CapsuleCollider and Rigidbody.
void RegisterPhysicsTypes(ComponentRegistry& registry);

}  // namespace engine
