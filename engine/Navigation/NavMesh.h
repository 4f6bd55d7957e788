#pragma once
// Navmesh queries for the current engine's NavMeshWorld (built first when out of date).

#include <limits>

#include <glm/vec3.hpp>

#include "engine/Navigation/NavMeshPath.h"

namespace engine {

/// Result of NavMesh::SamplePosition.
struct NavMeshHit {
  glm::vec3 Position{0.0f};                                 ///< The point found on the navmesh.
  glm::vec3 Normal{0.0f, 1.0f, 0.0f};                       ///< Up: the campus floor is flat.
  float Distance = std::numeric_limits<float>::infinity();  ///< From the asked point, metres.
  bool Hit = false;                                         ///< Whether a point was found.
};

class NavMesh {
 public:
  /// See NavMeshWorld::CalculatePath.
  static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
  /// See NavMeshWorld::SamplePosition.
  static bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);
};

}  // namespace engine
