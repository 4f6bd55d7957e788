#pragma once
// An upright capsule (axis along the object's y): a circle on the ground plane. The radius is
// scaled by the larger of the x and z scales, the height by the y scale; the height counts only
// for Bounds() and is never less than the diameter.

#include "engine/Physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  void Load(FieldReader& r) override;

  float Radius() const { return _radius; }
  void SetRadius(float radius);
  float Height() const { return _height; }
  void SetHeight(float height);

  engine::Bounds Bounds() const override;
  detail::PlaneShape GroundShape() const override;

 private:
  float _radius = 0.5f;  ///< Object units (before scale). Default 0.5.
  float _height = 2.0f;  ///< End to end, object units (before scale). Default 2.
};

}  // namespace engine
