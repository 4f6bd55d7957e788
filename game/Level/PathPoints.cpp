/*
 * Holds points read from the scene data, which FetchPoints can replace with a walk over the
 * hierarchy.
 */
#include "game/Level/PathPoints.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"

namespace game {

void PathPoints::Load(engine::FieldReader& r) { r.Field("_points", _points); }

namespace {
void AppendBeneath(engine::Transform& parent, std::vector<engine::Ref<engine::Transform>>& out) {
  for (engine::Transform* child : parent.Children()) {
    // Parent before children: A with child A1, then B, gives A, A1, B.
    out.emplace_back(child);
    AppendBeneath(*child, out);
  }
}
}  // namespace

void PathPoints::FetchPoints() {
  _points.clear();
  AppendBeneath(GetTransform(), _points);
}

}  // namespace game
