/*
 * Turns an item index into a world position and supplies the drop rotation, using the axes of
 * `_firstCube` or, when that is empty, of the store itself.
 */
#include "game/Backpack/DropZones/GridWarehouse.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"

namespace game {

void GridWarehouse::Load(engine::FieldReader& r) {
  // Both counts must be at least 1, because GetNextPosition divides by them.
  r.Field("_rightAmount", _rightAmount, engine::Limit::AtLeast(1));
  r.Field("_forwardAmount", _forwardAmount, engine::Limit::AtLeast(1));
  r.Field("_offset", _offset);
  r.Field("_firstCube", _firstCube);
}

glm::vec3 GridWarehouse::GetNextPosition(const engine::Transform& firstCube, int items, int rightAmount, int fwdAmount,
                                         const glm::vec3& offset) const {
  // With 3 across and 2 deep, slot 7 gives layer 1, k 1, row 0, column 1: one step up and one to
  // the right.
  const int layerSize = rightAmount * fwdAmount;
  const int layer = items / layerSize;
  const int k = items % layerSize;
  const int row = k / rightAmount;
  const int column = k % rightAmount;
  return firstCube.Position() + firstCube.Up() * (offset.y * static_cast<float>(layer)) +
         firstCube.Forward() * (offset.z * static_cast<float>(row)) +
         firstCube.Right() * (offset.x * static_cast<float>(column));
}

glm::vec3 GridWarehouse::GetNextPosition() const {
  const engine::Transform& first = _firstCube ? *_firstCube : GetTransform();
  // `_items()` is the count minus one, so an item must join the list before its slot is requested.
  return GetNextPosition(first, _items(), _rightAmount, _forwardAmount, _offset);
}

glm::quat GridWarehouse::GetDropRotation() const {
  const engine::Transform& first = _firstCube ? *_firstCube : GetTransform();
  return engine::quat::LookRotation(first.Forward(), {0, 1, 0});
}

}  // namespace game
