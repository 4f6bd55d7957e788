/*
 * Drops null colliders, picks one of the rest at random and samples its bounding box. The Ref
 * overload only unwraps its handles, so a dead one arrives as null and is dropped by the span
 * overload.
 */
#include "game/Utils/Extensions/CollidersExtensions.h"

#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Physics/Collider.h"

namespace game {

glm::vec3 CollidersExtensions::GetRandomPointInColliders(std::span<engine::Collider* const> colliders) {
  std::vector<engine::Collider*> live;
  for (engine::Collider* c : colliders)
    if (c) live.push_back(c);
  if (live.empty()) {
    engine::Log::Warning("GetRandomPointInColliders: no collider to pick a point in; using the origin");
    return glm::vec3(0.0f);
  }
  // Each live collider is equally likely whatever its size. The point comes from the box, so with
  // a round shape it can land in a corner outside the shape.
  const engine::Collider& picked =
      *live[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(live.size())))];
  engine::Bounds b = picked.Bounds();
  float x = engine::Random::Range(b.Min().x, b.Max().x);
  float y = engine::Random::Range(b.Min().y, b.Max().y);
  float z = engine::Random::Range(b.Min().z, b.Max().z);
  return {x, y, z};
}

glm::vec3 CollidersExtensions::GetRandomPointInColliders(const std::vector<engine::Ref<engine::Collider>>& colliders) {
  std::vector<engine::Collider*> raw;
  raw.reserve(colliders.size());
  for (const auto& c : colliders) raw.push_back(c.Get());
  return GetRandomPointInColliders(std::span<engine::Collider* const>(raw));
}

}  // namespace game
