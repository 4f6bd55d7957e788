#include "engine/Physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"

namespace engine {

namespace {
constexpr float kMinHalfExtent = 0.001f;

glm::vec3 CheckedSize(glm::vec3 size, const GameObject& go) {
  if (size.x < 0 || size.y < 0 || size.z < 0) {
    Log::Warning("BoxCollider on '" + go.GetName() + "' has a negative size; its absolute value is used.");
    size = glm::abs(size);
  }
  return size;
}
}  // namespace

void BoxCollider::Load(FieldReader& r) {
  Collider::Load(r);
  r.Field("_size", _size);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  _size = CheckedSize(size, GetGameObject());
  MarkShapeChanged();
}

engine::Bounds BoxCollider::Bounds() const {
  const glm::mat4& m = GetTransform().LocalToWorldMatrix();
  glm::vec3 half = glm::abs(_size) * 0.5f;
  glm::vec3 c = glm::vec3(m * glm::vec4(Center(), 1.0f));
  // Extents of a transformed box: the absolute matrix applied to the local half size.
  glm::vec3 e{0.0f};
  for (int axis = 0; axis < 3; ++axis) e += glm::abs(glm::vec3(m[axis])) * half[axis];
  return engine::Bounds(c, e * 2.0f);
}

detail::PlaneShape BoxCollider::GroundShape() const {
  const glm::mat4& m = GetTransform().LocalToWorldMatrix();
  glm::vec3 half = glm::abs(_size) * 0.5f;
  glm::vec3 c = glm::vec3(m * glm::vec4(Center(), 1.0f));
  glm::vec3 ex = glm::vec3(m[0]) * half.x;  // the box's local x and z half axes in the world
  glm::vec3 ez = glm::vec3(m[2]) * half.z;
  detail::PlaneShape s;
  s.center = {c.x, c.z};
  float hx = std::sqrt(ex.x * ex.x + ex.z * ex.z);
  float hz = std::sqrt(ez.x * ez.x + ez.z * ez.z);
  glm::vec3 ax = glm::vec3(m[0]);
  if (ax.x * ax.x + ax.z * ax.z > 1e-12f)
    s.angle = std::atan2(ax.z, ax.x);
  else  // local x points straight up (a tilted box); take the angle from local z
    s.angle = std::atan2(-m[2].x, m[2].z);
  s.halfExtents = {std::max(hx, kMinHalfExtent), std::max(hz, kMinHalfExtent)};
  return s;
}

}  // namespace engine
