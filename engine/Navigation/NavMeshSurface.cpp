/*
 * Registers a walkable box with the navmesh world and marks that world dirty when the box changes.
 * Load checks that the floor, as placed, fits one navmesh. Enabling adds the surface to the
 * world's list and disabling takes it out; the setters mark the world only while the surface is
 * registered.
 */
#include "engine/Navigation/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshWorld.h"
#include "engine/Navigation/detail/NavMeshWorldImpl.h"

namespace engine {

void NavMeshSurface::Load(FieldReader& r) {
  r.Field("_size", _size);
  r.Field("_center", _center);
  // The floor as placed (transforms are set before fields are read) must fit one navmesh.
  const glm::vec3 h = _size * 0.5f;
  // Inverted bounds, so the first corner sets both ends. A 10 by 4 floor turned 90 degrees about y
  // measures 4 in x and 10 in z.
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const glm::vec3 p = GetTransform().TransformPoint(_center + glm::vec3(sx * h.x, h.y, sz * h.z));
      lo[0] = std::min<double>(lo[0], p.x), hi[0] = std::max<double>(hi[0], p.x);
      lo[1] = std::min<double>(lo[1], p.z), hi[1] = std::max<double>(hi[1], p.z);
    }
  const NavMeshWorld* world = World().FindSystem<NavMeshWorld>();
  // With no navigation world yet, the default settings decide the limit.
  const NavMeshBuildSettings settings = world ? world->BuildSettings() : NavMeshBuildSettings{};
  if (std::string why; !NavMeshWorld::FitsOneNavMesh(hi[0] - lo[0], hi[1] - lo[1], settings, why))
    r.FailField("_size", "this walkable floor would " + why);
}

void NavMeshSurface::SetSize(const glm::vec3& size) {
  _size = size;
  if (_registered)
    if (auto* w = World().FindSystem<NavMeshWorld>()) w->MarkDirty();
}

void NavMeshSurface::SetCenter(const glm::vec3& center) {
  _center = center;
  if (_registered)
    if (auto* w = World().FindSystem<NavMeshWorld>()) w->MarkDirty();
}

void NavMeshSurface::OnEnable() {
  NavMeshWorld& w = World().System<NavMeshWorld>();
  // The list holds a raw pointer, so OnDisable must erase it before this component is destroyed.
  w._impl->surfaces.push_back(this);
  w.MarkDirty();
  _registered = true;
}

void NavMeshSurface::OnDisable() {
  if (auto* w = World().FindSystem<NavMeshWorld>(); w && _registered) {
    auto& list = w->_impl->surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    w->MarkDirty();
  }
  _registered = false;
}

}  // namespace engine
