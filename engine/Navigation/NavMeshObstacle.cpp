/*
 * Keeps the navmesh world informed of one obstacle's shape. Load reads the fields and fails one of
 * them if the obstacle would be cut into too many pieces. Enabling registers it, each setter
 * stores its value and reports through Changed, and disabling withdraws it; _registered gates
 * those reports.
 */
#include "engine/Navigation/NavMeshObstacle.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Navigation/NavMeshWorld.h"
#include "engine/Navigation/detail/NavMeshWorldImpl.h"

namespace engine {

std::span<const std::string_view> EnumNames(NavMeshObstacleShape) {
  static constexpr std::string_view kNames[] = {"Box", "Capsule"};
  return kNames;
}

void NavMeshObstacle::Load(FieldReader& r) {
  r.Field("_shape", _shape);
  r.Field("_size", _size);
  r.Field("_center", _center);
  r.Field("_radius", _radius);
  r.Field("_carve", _carve);
  // As placed (transforms are set before fields are read), it must fit the carving's budget.
  NavMeshWorld& world = World().System<NavMeshWorld>();
  const int most = world.BuildSettings().maxObstaclePieces;
  // Written as !(pieces <= most) so that a NaN count fails too, which pieces > most would let
  // through. With a limit of 64, 64 pieces pass and 65 fail.
  if (const double pieces = world._impl->PieceCount(world._impl->ShapeOf(*this)); !(pieces <= most)) {
    char count[48] = "countless";
    if (std::isfinite(pieces)) std::snprintf(count, sizeof count, "%.0f", pieces);
    r.FailField(_shape == NavMeshObstacleShape::Capsule ? "_radius" : "_size",
                std::string("this obstacle would be cut into ") + count + " pieces; the navmesh carves at most " +
                    std::to_string(most) + " at once (NavMeshBuildSettings::maxObstaclePieces)");
  }
}

void NavMeshObstacle::SetShape(NavMeshObstacleShape shape) {
  _shape = shape;
  Changed();
}
void NavMeshObstacle::SetSize(const glm::vec3& size) {
  _size = size;
  Changed();
}
void NavMeshObstacle::SetCenter(const glm::vec3& center) {
  _center = center;
  Changed();
}
void NavMeshObstacle::SetRadius(float radius) {
  _radius = radius;
  Changed();
}
void NavMeshObstacle::SetCarving(bool carve) {
  _carve = carve;
  Changed();
}

void NavMeshObstacle::Changed() {
  // While disabled only the field changes; OnEnable later hands over the component with its
  // current values.
  if (!_registered) return;
  if (auto* w = World().FindSystem<NavMeshWorld>()) w->_impl->ObstacleChanged(*this, true);
}

void NavMeshObstacle::OnEnable() {
  World().System<NavMeshWorld>()._impl->ObstacleEnabled(*this);
  _registered = true;
}

void NavMeshObstacle::OnDisable() {
  // FindSystem can return null, hence the test; clearing the flag below makes a repeated call do
  // nothing.
  if (auto* w = World().FindSystem<NavMeshWorld>(); w && _registered) w->_impl->ObstacleDisabled(*this);
  _registered = false;
}

}  // namespace engine
