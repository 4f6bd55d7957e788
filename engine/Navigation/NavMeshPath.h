#pragma once
// The corners of a path over the navmesh, as NavMesh::CalculatePath returns it (and as the
// guidance arrows walk it): start and end included, in walking order.

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the end
  PathPartial,   // ends at the reachable point nearest to the asked end
  PathInvalid,   // no path (cleared, or the start or end is off the navmesh)
};

class NavMeshPath {
 public:
  const std::vector<glm::vec3>& Corners() const { return _corners; }
  NavMeshPathStatus Status() const { return _status; }
  void Clear() {
    _corners.clear();
    _status = NavMeshPathStatus::PathInvalid;
  }

 private:
  friend class NavMeshWorld;
  std::vector<glm::vec3> _corners;
  NavMeshPathStatus _status = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
