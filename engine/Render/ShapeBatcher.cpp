#include "engine/Render/ShapeBatcher.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Core/Transform.h"
#include "engine/Services/ParticleSystem.h"

namespace engine {

namespace {
constexpr int kBurstParticles = 12;
constexpr float kBurstReach = 1.2f;     // metres a particle travels over one play
constexpr float kParticleSize = 0.22f;  // diameter at birth, metres
const glm::vec4 kParticleColor(1.0f, 0.93f, 0.55f, 0.9f);  // warm sparkle

std::size_t Slot(PrimitiveShape shape, bool transparent) {
  return static_cast<std::size_t>(shape) + (transparent ? kPrimitiveShapeCount : 0);
}
}  // namespace

ShapeBatcher::ShapeBatcher() {
  for (int i = 0; i < kPrimitiveShapeCount; ++i) {
    for (bool transparent : {false, true}) {
      ShapeBatch& b = _batches[Slot(static_cast<PrimitiveShape>(i), transparent)];
      b.Shape = static_cast<PrimitiveShape>(i);
      b.Transparent = transparent;
    }
  }
}

void ShapeBatcher::Build(std::span<ShapeRenderer* const> shapes) {
  for (ShapeBatch& b : _batches) b.Instances.clear();
  for (const ShapeRenderer* s : shapes) {
    const Color c = s->EffectiveColor();
    if (c.a <= 0.0f) continue;
    const int kind = static_cast<int>(s->Shape());
    if (kind < 0 || kind >= kPrimitiveShapeCount) continue;  // a value cast in by code; nothing to draw
    const Color e = s->EffectiveEmissive();
    const glm::vec3& size = s->Size();
    _batches[Slot(s->Shape(), c.a < 1.0f)].Instances.push_back(
        {s->ShapeToWorldMatrix(), glm::vec4(size, 0.0f), c.ToVec4(), glm::vec4(e.r, e.g, e.b, 0.0f)});
  }
}

void ShapeBatcher::AddParticles(std::span<ParticleSystem* const> effects) {
  std::vector<ShapeInstance>& out = _batches[Slot(PrimitiveShape::Sphere, true)].Instances;
  for (const ParticleSystem* p : effects) {
    if (!p->IsActiveAndEnabled() || !p->HasParticles()) continue;
    const float duration = p->Duration() > 0 ? p->Duration() : 1.0f;
    const glm::vec3 origin = p->GetTransform().Position();
    for (int k = 0; k < kBurstParticles; ++k) {
      // A looping effect staggers its particles over the play so some are always out.
      float age = p->Elapsed();
      if (p->Loop()) age = std::fmod(age + duration * static_cast<float>(k) / kBurstParticles, duration);
      const float t = std::clamp(age / duration, 0.0f, 1.0f);
      if (t >= 1.0f) continue;
      // Directions spread evenly round the ring (golden angle), tilted up by turns.
      const float around = 2.39996f * static_cast<float>(k);
      const float up = 0.35f + 0.5f * static_cast<float>(k % 3) / 2.0f;
      const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(around), up, std::sin(around)));
      const glm::vec3 at = origin + dir * (kBurstReach * t) - glm::vec3(0, 0.6f * t * t, 0);
      const float size = kParticleSize * (1.0f - 0.7f * t);
      glm::vec4 color = kParticleColor;
      color.w *= 1.0f - t;
      out.push_back({glm::translate(glm::mat4(1.0f), at), glm::vec4(size, size, size, 0), color,
                     glm::vec4(0.35f, 0.3f, 0.1f, 0)});
    }
  }
}

const ShapeBatch& ShapeBatcher::Batch(PrimitiveShape shape, bool transparent) const {
  return _batches[Slot(shape, transparent)];
}

std::size_t ShapeBatcher::InstanceCount() const {
  std::size_t n = 0;
  for (const ShapeBatch& b : _batches) n += b.Instances.size();
  return n;
}

}  // namespace engine
