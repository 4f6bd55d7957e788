#pragma once
// A box: its footprint is a rectangle on the ground plane, turned with the object's yaw and
// stretched by its scale; its height counts only for Bounds().

#include "engine/Physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  void Load(FieldReader& r) override;

  const glm::vec3& Size() const { return _size; }
  void SetSize(const glm::vec3& size);

  engine::Bounds Bounds() const override;
  detail::PlaneShape GroundShape() const override;

 private:
  glm::vec3 _size{1.0f};  ///< Edge lengths in object units (before scale). Default (1, 1, 1).
};

}  // namespace engine
