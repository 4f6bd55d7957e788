#pragma once
// Small vector helpers: one-component replacement, ground-plane range tests, random points,
// and the per-transform record of initial scales (forgotten by the level manager at level start
// and end, Clear).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
class Collider;
}  // namespace engine

namespace game {

class VectorExtensions {
 public:
  VectorExtensions() = delete;

  /// The scale recorded for `tr`; the first call for a transform records its current local scale.
  static glm::vec3 GetSetInitialScale(const engine::Transform& tr);
  static void Clear();

  static glm::vec3 SetX(glm::vec3 v, float value) { return {value, v.y, v.z}; }
  static glm::vec3 SetY(glm::vec3 v, float value) { return {v.x, value, v.z}; }
  static glm::vec3 SetZ(glm::vec3 v, float value) { return {v.x, v.y, value}; }
  static glm::vec3 Set(glm::vec3 /*v*/, float value) { return glm::vec3(value); }

  /// Ground-plane (x, z) distance at most `range` (inclusive).
  static bool IsInRangeXZ(const glm::vec3& v, const glm::vec3& other, float range);
  /// The same, compared squared.
  static bool IsInRangeXZSqr(const glm::vec3& v, const glm::vec3& other, float range);
  /// 3D distance at most `range` (inclusive).
  static bool IsInRange(const glm::vec3& v, const glm::vec3& other, float range);

  /// `v` moved on x and z by a uniform point of the disc of `radius`.
  static glm::vec3 GetRandomInRadiusXZ(const glm::vec3& v, float radius);
  /// A uniform float between v.x and v.y (inclusive).
  static float GetRandomBetweenXAndY(const glm::vec2& v);
  /// `from` moved `distance` toward `to`; with `swap`, when the points are closer than
  /// `distance`, moved `distance` away from `to` instead. Unchanged when the points coincide.
  static glm::vec3 MoveByDistanceTo(const glm::vec3& from, const glm::vec3& to, float distance, bool swap);
  /// A uniform point of the collider's bounding box on x and z, at height `y`.
  static glm::vec3 GetRandomFromColl(const engine::Collider& coll, float y);
};

}  // namespace game
