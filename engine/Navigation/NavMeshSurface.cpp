#include "engine/Navigation/NavMeshSurface.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Navigation/NavMeshWorld.h"
#include "engine/Navigation/detail/NavMeshWorldImpl.h"

namespace engine {

void NavMeshSurface::Load(FieldReader& r) {
  r.Field("_size", _size);
  r.Field("_center", _center);
}

void NavMeshSurface::SetSize(const glm::vec3& size) {
  _size = size;
  if (_registered)
    if (auto* w = Engine::Current().FindSystem<NavMeshWorld>()) w->MarkDirty();
}

void NavMeshSurface::SetCenter(const glm::vec3& center) {
  _center = center;
  if (_registered)
    if (auto* w = Engine::Current().FindSystem<NavMeshWorld>()) w->MarkDirty();
}

void NavMeshSurface::OnEnable() {
  NavMeshWorld& w = Engine::Current().System<NavMeshWorld>();
  w._impl->surfaces.push_back(this);
  w.MarkDirty();
  _registered = true;
}

void NavMeshSurface::OnDisable() {
  if (auto* w = Engine::Current().FindSystem<NavMeshWorld>(); w && _registered) {
    auto& list = w->_impl->surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    w->MarkDirty();
  }
  _registered = false;
}

}  // namespace engine
