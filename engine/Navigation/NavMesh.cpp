/*
 * Forwards path and nearest-point queries to the current engine's NavMeshWorld system; the bool is
 * its answer, and details come back through the last argument.
 */
#include "engine/Navigation/NavMesh.h"

#include "engine/Navigation/NavMeshWorld.h"

namespace engine {

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
  return Engine::Current().System<NavMeshWorld>().CalculatePath(from, to, path);
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
  return Engine::Current().System<NavMeshWorld>().SamplePosition(position, maxDistance, hit);
}

}  // namespace engine
