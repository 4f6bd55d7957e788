#pragma once
// Something agents walk around: while enabled (and carving) its box or capsule, widened by the
// agents' radius, is cut out of the navmesh. Disabling or deactivating it removes the cut,
// enabling restores it, moving or resizing it re-cuts; paths reroute within a few frames.

#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

enum class NavMeshObstacleShape { Box, Capsule };
std::span<const std::string_view> EnumNames(NavMeshObstacleShape);

class NavMeshObstacle : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 public:
  void Load(FieldReader& reader) override;

  // ---- commands ----
  void SetShape(NavMeshObstacleShape shape);
  void SetSize(const glm::vec3& size);
  void SetCenter(const glm::vec3& center);
  void SetRadius(float radius);
  void SetCarving(bool carve);

  // ---- queries ----
  NavMeshObstacleShape Shape() const { return _shape; }
  const glm::vec3& Size() const { return _size; }
  const glm::vec3& Center() const { return _center; }
  float Radius() const { return _radius; }
  /// A capsule's height: the size's y.
  float Height() const { return _size.y; }
  bool Carving() const { return _carve; }

 private:
  void Changed();

  NavMeshObstacleShape _shape = NavMeshObstacleShape::Box;  ///< Box or upright capsule. Default Box.
  glm::vec3 _size{1.0f};    ///< Box edges in local units; y is also the capsule's height. Default 1 m cube.
  glm::vec3 _center{0.0f};  ///< Centre in local units. Default the object's origin.
  float _radius = 0.5f;     ///< Capsule radius in local units (scaled by the larger of x, z scale). Default 0.5.
  bool _carve = true;  ///< Cut out of the navmesh; a non-carving obstacle does not affect navigation. Default true.

  bool _registered = false;  // enabled: known to the world
};

}  // namespace engine
