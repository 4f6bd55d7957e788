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
const glm::vec3 kPlateGlow(1.0f, 0.85f, 0.45f);   // emissive of a plate being stood on (sRGB)
const glm::vec3 kPlateShort(0.95f, 0.45f, 0.4f);  // the same on a plate the balance does not cover
constexpr float kPlateGlowSide = 1.6f;            // metres, for a plate without a box trigger
}  // namespace

void FrameShapes::Gather(engine::Engine& world) {
  // Things being revealed squash and stretch as they pop in.
  game::RevealEffects::ActiveDeforms(_deforms);
  _batcher.Build(engine::ShapeRenderer::Visible(world), _deforms);
  _batcher.AddParticles(engine::ParticleSystem::Enabled(world));
  _batcher.AddDecals(engine::DecalProjector::Enabled(world));
  AddPlateGlows(world);
}

// A warm disc over every plate a leader stands on, from its first frame there (a plate the player
// cannot pay for yet shows a dim red one), growing and brightening as the bar fills.
void FrameShapes::AddPlateGlows(engine::Engine& world) {
  for (const game::ActivationPlate* plate : game::ActivationPlate::Enabled(world)) {
    if (!plate->IsOccupied()) continue;
    const float fill = 1.0f - std::exp(-3.0f * plate->Progress());
    const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(engine::Time::GameTime()) * 9.0f);
    const glm::mat4 at = glm::translate(plate->GetTransform().LocalToWorldMatrix(), glm::vec3(0, 0.075f, 0));
    const glm::vec2 footprint = plate->Footprint();
    const float side = footprint.x > 0 && footprint.y > 0 ? std::min(footprint.x, footprint.y) : kPlateGlowSide;
    const float size = side * (0.75f + 0.2f * fill);
    const glm::vec3 colour = plate->CanActivate ? kPlateGlow : kPlateShort;
    _batcher.Add(engine::PrimitiveShape::Disc, true,
                 {at, glm::vec4(size, 1.0f, size, static_cast<float>(engine::kShapeNoShadow)),
                  glm::vec4(colour, 0.4f + 0.4f * fill), glm::vec4(colour * (0.25f + 0.75f * fill) * pulse, 0.0f)});
  }
}

}  // namespace app
