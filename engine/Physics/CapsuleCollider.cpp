/*
 * Turns a capsule's radius and height into a world bounding box and a ground circle, both worked
 * out afresh from the transform at each call. The setters raise the shape version, which is how
 * the physics world notices a new size when the object has not moved.
 */
#include "engine/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.001f;

// Radius 0.5 under scale (2, 1, 3) gives 1.5; the absolute values cover mirrored scales and a
// negative radius from Load, which stores it unchecked.
float ScaledRadius(const Transform& t, float radius) {
  glm::vec3 s = glm::abs(t.LossyScale());
  return std::abs(radius) * std::max(s.x, s.z);
}
}  // namespace

void CapsuleCollider::Load(FieldReader& r) {
  Collider::Load(r);
  r.Field("_radius", _radius);
  r.Field("_height", _height);
}

void CapsuleCollider::SetRadius(float radius) {
  if (radius < 0) {
    Log::Warning("CapsuleCollider on '" + GetGameObject().GetName() +
                 "' has a negative radius; its absolute value is used.");
    radius = -radius;
  }
  _radius = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  _height = std::abs(height);
  MarkShapeChanged();
}

engine::Bounds CapsuleCollider::Bounds() const {
  const Transform& t = GetTransform();
  float r = ScaledRadius(t, _radius);
  // Height 1 with radius 0.8 gives 0.8 here, not 0.5.
  float halfHeight = std::max(std::abs(_height * t.LossyScale().y) * 0.5f, r);
  return engine::Bounds(t.TransformPoint(Center()), glm::vec3(2 * r, 2 * halfHeight, 2 * r));
}

detail::PlaneShape CapsuleCollider::GroundShape() const {
  glm::vec3 c = GetTransform().TransformPoint(Center());
  detail::PlaneShape s;
  s.isCircle = true;
  s.center = {c.x, c.z};
  // The floor keeps a zero radius or scale from yielding an empty circle.
  s.radius = std::max(ScaledRadius(GetTransform(), _radius), kMinRadius);
  return s;
}

}  // namespace engine
