#pragma once
// Base of the shapes physics knows: a footprint on the ground plane (world x, z) with a height
// used only for Bounds(). Solid colliders stop dynamic bodies; triggers report
// OnTriggerEnter/Stay/Exit to the components of both objects (see PhysicsWorld). A collider
// without a Rigidbody on its object or a parent is static. Registers with the PhysicsWorld
// while enabled and active.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Physics/Bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
/// A collider's footprint on the ground plane in world units, as (x, z) → (x, y). A box turns by
/// `angle` radians counter-clockwise in that (x, z) plane (a positive yaw about y is negative here).
struct PlaneShape {
  bool isCircle = false;
  glm::vec2 center{0.0f};
  glm::vec2 halfExtents{0.0f};  // box only
  float angle = 0;              // box only
  float radius = 0;             // circle only
};
}  // namespace detail

class Collider : public Component {
 public:
  ~Collider() override;
  void Load(FieldReader& r) override;

  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  /// Offset of the shape in the object's local space.
  const glm::vec3& Center() const { return _center; }
  void SetCenter(const glm::vec3& center);

  /// World axis-aligned box around the shape, from the transform as it is now (also while the
  /// collider is disabled).
  virtual engine::Bounds Bounds() const = 0;
  /// The enabled Rigidbody on this object or its nearest parent, or null (a static collider).
  Rigidbody* AttachedRigidbody() const;
  /// Footprint on the ground plane from the transform as it is now.
  virtual detail::PlaneShape GroundShape() const = 0;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  /// Shape fields changed: the world rebuilds the shape at its next step.
  void MarkShapeChanged() { ++_shapeVersion; }

 private:
  friend class PhysicsWorld;

  bool _isTrigger = false;  ///< Reports overlaps instead of blocking. Default false.
  glm::vec3 _center{0.0f};  ///< Local offset of the shape, object units. Default (0, 0, 0).

  PhysicsWorld* _world = nullptr;  // set while registered
  void* _record = nullptr;         // the world's entry for it, while registered
  unsigned _shapeVersion = 0;
};

}  // namespace engine
