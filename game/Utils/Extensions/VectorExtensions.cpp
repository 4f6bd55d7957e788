/*
 * Holds the arithmetic behind the range tests, random points and moves, plus one record of scales
 * per engine. That record is the only state kept here: GetSetInitialScale fills it through the
 * transform's own world, and Clear empties the current engine's.
 */
#include "game/Utils/Extensions/VectorExtensions.h"

#include <cstdint>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {
// Per engine: transform instance id -> its recorded scale (ids are never reused).
struct InitialScaleRecord {
  std::unordered_map<std::uint64_t, glm::vec3> scales;
};
std::unordered_map<std::uint64_t, glm::vec3>& InitialScales(engine::Engine& world) {
  return GameService<InitialScaleRecord>(world).scales;
}
}  // namespace

glm::vec3 VectorExtensions::GetSetInitialScale(const engine::Transform& tr) {
  // try_emplace leaves an existing entry alone, so the first scale seen stays until Clear: after a
  // first call at scale 1, a call in mid-pop at 1.1 still returns 1.
  return InitialScales(tr.GetGameObject().World()).try_emplace(tr.GetInstanceID(), tr.LocalScale()).first->second;
}

void VectorExtensions::Clear() {
  // Looks the record up without making it, so with no record or no engine this does nothing.
  if (InitialScaleRecord* record = FindGameService<InitialScaleRecord>()) record->scales.clear();
}

bool VectorExtensions::IsInRangeXZ(const glm::vec3& v, const glm::vec3& other, float range) {
  return glm::length(glm::vec2(v.x - other.x, v.z - other.z)) <= range;
}

bool VectorExtensions::IsInRangeXZSqr(const glm::vec3& v, const glm::vec3& other, float range) {
  float dx = v.x - other.x, dz = v.z - other.z;
  return dx * dx + dz * dz <= range * range;
}

bool VectorExtensions::IsInRange(const glm::vec3& v, const glm::vec3& other, float range) {
  return glm::distance(v, other) <= range;
}

glm::vec3 VectorExtensions::GetRandomInRadiusXZ(const glm::vec3& v, float radius) {
  glm::vec2 p = engine::Random::InsideUnitCircle() * radius;
  return {v.x + p.x, v.y, v.z + p.y};
}

float VectorExtensions::GetRandomBetweenXAndY(const glm::vec2& v) { return engine::Random::Range(v.x, v.y); }

glm::vec3 VectorExtensions::MoveByDistanceTo(const glm::vec3& from, const glm::vec3& to, float distance, bool swap) {
  glm::vec3 direction = to - from;
  float length = glm::length(direction);
  // Nearly coinciding points give no usable direction, and a zero length would make the division
  // below fail.
  if (length < 0.00001f) return from;
  glm::vec3 unit = direction / length;
  // From x = 0 to x = 2 with distance 5, swap gives x = -5; without it the point passes the target
  // and ends at x = 5.
  if (swap && length < distance) return from - unit * distance;
  return from + unit * distance;
}

glm::vec3 VectorExtensions::GetRandomFromColl(const engine::Collider& coll, float y) {
  engine::Bounds b = coll.Bounds();
  float x = engine::Random::Range(b.Min().x, b.Max().x);
  float z = engine::Random::Range(b.Min().z, b.Max().z);
  return {x, y, z};
}

}  // namespace game
