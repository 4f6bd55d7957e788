#pragma once
// A sphere: a circle on the ground plane. The radius is scaled by the largest axis of the
// object's scale.

#include "engine/Physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  void Load(FieldReader& r) override;

  float Radius() const { return _radius; }
  void SetRadius(float radius);

  engine::Bounds Bounds() const override;
  detail::PlaneShape GroundShape() const override;

 private:
  float _radius = 0.5f;  ///< Object units (before scale). Default 0.5.
};

}  // namespace engine
