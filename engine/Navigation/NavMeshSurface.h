#pragma once
// A walkable floor area: the top face of a box placed by the object's transform (position,
// rotation and scale). Several surfaces side by side form the floor; the navmesh is rebuilt
// after a surface is enabled, disabled, moved or resized.

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class NavMeshSurface : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 public:
  void Load(FieldReader& reader) override;

  // ---- commands ----
  void SetSize(const glm::vec3& size);
  void SetCenter(const glm::vec3& center);

  // ---- queries ----
  const glm::vec3& Size() const { return _size; }
  const glm::vec3& Center() const { return _center; }

 private:
  friend class NavMeshWorld;
  glm::vec3 _size{10.0f, 0.1f, 10.0f};  ///< Box edges in local units; its top face is walked on. Default 10 × 0.1 × 10.
  glm::vec3 _center{0.0f, -0.05f,
                    0.0f};  ///< Box centre in local units. Default: the top face lies at the object's origin.

  bool _registered = false;                  // enabled: known to the world
  unsigned long long _builtPoseVersion = 0;  // the transform's pose when the navmesh was built
};

}  // namespace engine
