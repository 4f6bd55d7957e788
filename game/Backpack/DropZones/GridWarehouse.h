#pragma once
// A store whose items lie on a grid: `_rightAmount` across, `_forwardAmount` deep, then layer on
// layer upward, oriented and placed by `_firstCube` (slot 0).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Object.h"
#include "game/Backpack/DropZones/BaseWarehouse.h"

namespace engine {
class Transform;
}

namespace game {

class GridWarehouse : public BaseWarehouse {
 public:
  void Load(engine::FieldReader& r) override;

  /// Index of the newest item (count − 1).
  virtual int _items() const = 0;
  /// World position of grid slot `items`.
  virtual glm::vec3 GetNextPosition(const engine::Transform& firstCube, int items, int rightAmount, int fwdAmount,
                                    const glm::vec3& offset) const;
  /// The slot of the newest item.
  glm::vec3 GetNextPosition() const;
  /// Looking along `_firstCube`'s forward with world up.
  glm::quat GetDropRotation() const;

  int RightAmount() const { return _rightAmount; }
  int ForwardAmount() const { return _forwardAmount; }
  engine::Transform* FirstCube() const { return _firstCube.Get(); }

 protected:
  int _rightAmount = 1;                       ///< Slots across, at least 1. Default 1.
  int _forwardAmount = 1;                     ///< Slots deep, at least 1. Default 1.
  glm::vec3 _offset{1.0f};                    ///< Spacing (m): across in x, per layer in y, deep in z. Default 1.
  engine::Ref<engine::Transform> _firstCube;  ///< Slot 0; its axes orient the grid. Empty: the store's own transform.
};

}  // namespace game
