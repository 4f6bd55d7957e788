/*
 * Describes a sphere to physics in two ways, as world-space bounds and as a circle on the x, z
 * plane, both from the same scaled radius and transformed centre.
 */
#include "engine/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.001f;
}

void SphereCollider::Load(FieldReader& r) {
  Collider::Load(r);
  r.Field("_radius", _radius);
}

void SphereCollider::SetRadius(float radius) {
  if (radius < 0) {
    Log::Warning("SphereCollider on '" + GetGameObject().GetName() +
                 "' has a negative radius; its absolute value is used.");
    radius = -radius;
  }
  _radius = radius;
  MarkShapeChanged();
}

namespace {
float ScaledRadius(const Transform& t, float radius) {
  glm::vec3 s = glm::abs(t.LossyScale());
  // With radius 0.5 and scale (1, -3, 2) the largest absolute axis is 3, giving 1.5; mirrored
  // scales and negative loaded radii never yield a negative size.
  return std::abs(radius) * std::max({s.x, s.y, s.z});
}
}  // namespace

engine::Bounds SphereCollider::Bounds() const {
  float r = ScaledRadius(GetTransform(), _radius);
  return engine::Bounds(GetTransform().TransformPoint(Center()), glm::vec3(2 * r));
}

detail::PlaneShape SphereCollider::GroundShape() const {
  glm::vec3 c = GetTransform().TransformPoint(Center());
  detail::PlaneShape s;
  s.isCircle = true;
  s.center = {c.x, c.z};
  // A zero scale or radius still leaves a circle of radius 0.001.
  s.radius = std::max(ScaledRadius(GetTransform(), _radius), kMinRadius);
  return s;
}

}  // namespace engine
