#pragma once
// An axis-aligned box in world space (what a collider covers, for instance). Stored as a centre
// and extents (half the size); min and max are derived. A default Bounds is an empty box at the
// origin.

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Bounds {
 public:
  Bounds() = default;
  Bounds(const glm::vec3& center, const glm::vec3& size) : _center(center), _extents(size * 0.5f) {}
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) { return Bounds((min + max) * 0.5f, max - min); }

  const glm::vec3& Center() const { return _center; }
  void SetCenter(const glm::vec3& c) { _center = c; }
  /// Full edge lengths, world units.
  glm::vec3 Size() const { return _extents * 2.0f; }
  void SetSize(const glm::vec3& s) { _extents = s * 0.5f; }
  /// Half the size.
  const glm::vec3& Extents() const { return _extents; }
  void SetExtents(const glm::vec3& e) { _extents = e; }
  glm::vec3 Min() const { return _center - _extents; }
  glm::vec3 Max() const { return _center + _extents; }
  void SetMinMax(const glm::vec3& min, const glm::vec3& max) { *this = FromMinMax(min, max); }

  /// Inclusive of the faces.
  bool Contains(const glm::vec3& p) const {
    glm::vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    glm::vec3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  /// The point of the box nearest to `p` (p itself when inside).
  glm::vec3 ClosestPoint(const glm::vec3& p) const { return glm::clamp(p, Min(), Max()); }
  /// Grows the box to take in `p` / `other`.
  void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
  void Encapsulate(const Bounds& other) { SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max())); }

 private:
  glm::vec3 _center{0.0f};
  glm::vec3 _extents{0.0f};
};

}  // namespace engine
