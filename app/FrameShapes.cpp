#include "app/FrameShapes.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Level/ActivationPlate.h"
#include "game/Visuals/RevealEffects.h"

namespace app {

namespace {
const glm::vec3 kPlateGlow(1.0f, 0.85f, 0.45f);  // emissive of a filling plate (sRGB)
}  // namespace

void FrameShapes::Gather(engine::Engine& world) {
  // Things being revealed squash and stretch as they pop in.
  game::RevealEffects::ActiveDeforms(_deforms);
  _batcher.Build(engine::ShapeRenderer::Visible(world), _deforms);
  _batcher.AddParticles(engine::ParticleSystem::Enabled(world));
  _batcher.AddDecals(engine::DecalProjector::Enabled(world));
  AddPlateGlows(world);
}

// A warm disc over every plate a leader is filling, brighter as the fill grows.
void FrameShapes::AddPlateGlows(engine::Engine& world) {
  for (const game::ActivationPlate* plate : game::ActivationPlate::Enabled(world)) {
    if (!plate->IsOccupied() || plate->Progress() <= 0.0f) continue;
    const float fill = 1.0f - std::exp(-3.0f * plate->Progress());
    const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(engine::Time::GameTime()) * 9.0f);
    const glm::mat4 at = glm::translate(plate->GetTransform().LocalToWorldMatrix(), glm::vec3(0, 0.075f, 0));
    const float size = 1.1f + 0.35f * fill;
    _batcher.Add(engine::PrimitiveShape::Disc, true,
                 {at, glm::vec4(size, 1.0f, size, static_cast<float>(engine::kShapeNoShadow)),
                  glm::vec4(kPlateGlow, 0.35f + 0.45f * fill), glm::vec4(kPlateGlow * fill * pulse, 0.0f)});
  }
}

}  // namespace app
