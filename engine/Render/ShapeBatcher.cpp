#include "engine/Render/ShapeBatcher.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Core/Transform.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"

namespace engine {

namespace {
constexpr int kBurstParticles = 12;
constexpr float kBurstReach = 1.2f;                      // metres a particle travels over one play
constexpr float kDecalLift = 0.015f;                     // above the ground, so the mark does not fight with it
const glm::vec4 kDecalColor(0.16f, 0.13f, 0.1f, 0.45f);  // a soft brown print at full strength

float Flags(unsigned flags) { return static_cast<float>(flags); }

std::size_t Slot(PrimitiveShape shape, bool transparent) {
  return static_cast<std::size_t>(shape) + (transparent ? kPrimitiveShapeCount : 0);
}
}  // namespace

// The list is a handful of popping objects at most, so a walk up with a linear look-up is cheap.
const ShapeDeform* ShapeDeform::Of(const Transform& t, std::span<const ShapeDeform> deforms) {
  for (const Transform* at = &t; at; at = at->Parent())
    for (const ShapeDeform& d : deforms)
      if (d.Root == at) return &d;
  return nullptr;
}

ShapeDeform ShapeDeform::SquashStretch(const Transform& root, float stretch, float scale) {
  if (!(stretch > 0.0f)) stretch = 1.0f;
  const float across = 1.0f / std::sqrt(stretch);
  // Into the root's frame (position and turn only: its scale may be near zero mid-pop), scale
  // there, and back out.
  const glm::mat4 frame = glm::translate(glm::mat4(1.0f), root.Position()) * glm::mat4_cast(root.Rotation());
  const glm::mat4 bend = glm::scale(glm::mat4(1.0f), scale * glm::vec3(across, stretch, across));
  return {&root, frame * bend * glm::inverse(frame)};
}

ShapeBatcher::ShapeBatcher() {
  for (int i = 0; i < kPrimitiveShapeCount; ++i) {
    for (bool transparent : {false, true}) {
      ShapeBatch& b = _batches[Slot(static_cast<PrimitiveShape>(i), transparent)];
      b.Shape = static_cast<PrimitiveShape>(i);
      b.Transparent = transparent;
    }
  }
}

void ShapeBatcher::Build(std::span<ShapeRenderer* const> shapes, std::span<const ShapeDeform> deforms) {
  for (ShapeBatch& b : _batches) b.Instances.clear();
  for (const ShapeRenderer* s : shapes) {
    const Color c = s->EffectiveColor();
    if (c.a <= 0.0f) continue;
    const int kind = static_cast<int>(s->Shape());
    if (kind < 0 || kind >= kPrimitiveShapeCount) continue;  // a value cast in by code; nothing to draw
    const Color e = s->EffectiveEmissive();
    const glm::vec3& size = s->Size();
    const unsigned flags = s->Part() == BodyPart::None ? 0u : kShapeCharacter;
    glm::mat4 model = s->DrawnMatrix();
    if (!deforms.empty())
      if (const ShapeDeform* d = ShapeDeform::Of(s->GetTransform(), deforms)) model = d->Matrix * model;
    _batches[Slot(s->Shape(), c.a < 1.0f)].Instances.push_back(
        {model, glm::vec4(size, Flags(flags)), c.ToVec4(), glm::vec4(e.r, e.g, e.b, 0.0f)});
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
      // Born small and popping to full size in the first tenth of its life, then going to the end size.
      const float size = std::min(1.0f, t * 10.0f) * (p->StartSize() + (p->EndSize() - p->StartSize()) * t);
      const glm::vec4 color = Color::Lerp(p->StartColor(), p->EndColor(), t).ToVec4();
      const glm::vec4 glow = glm::vec4(glm::vec3(color) * 0.45f, 0.0f);
      out.push_back(
          {glm::translate(glm::mat4(1.0f), at), glm::vec4(size, size, size, Flags(kShapeNoShadow)), color, glow});
    }
  }
}

void ShapeBatcher::AddDecals(std::span<DecalProjector* const> decals) {
  std::vector<ShapeInstance>& out = _batches[Slot(PrimitiveShape::Disc, true)].Instances;
  for (const DecalProjector* d : decals) {
    if (!d->IsActiveAndEnabled() || d->FadeFactor() <= 0.0f) continue;
    const Transform& t = d->GetTransform();
    const glm::vec3 at = t.Position();
    // Flat on the ground and turned with the object about the vertical only.
    const glm::vec3 forward = t.Forward();
    const float yaw = std::atan2(forward.x, forward.z);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kDecalLift, 0));
    m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
    glm::vec4 color = kDecalColor;
    color.w *= d->FadeFactor();
    out.push_back({m, glm::vec4(d->Size().x, 1.0f, d->Size().z, Flags(kShapeNoShadow)), color, glm::vec4(0.0f)});
  }
}

void ShapeBatcher::Add(PrimitiveShape shape, bool transparent, const ShapeInstance& instance) {
  _batches[Slot(shape, transparent)].Instances.push_back(instance);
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
