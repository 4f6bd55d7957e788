/*
 * Registers each decal in a shared set while it is enabled, which Enabled() hands out for drawing,
 * and reads its settings from content.
 */
#include "engine/Services/DecalProjector.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"

namespace engine {

void DecalProjector::Load(FieldReader& r) {
  r.Field("_material", _material);
  r.Field("_size", _size);
  r.Field("_fadeFactor", _fadeFactor, Limit::Range(0, 1));
}

// Out-of-range values go to the nearer end: 1.5 is stored as 1, -0.2 as 0.
void DecalProjector::SetFadeFactor(float fade) { _fadeFactor = std::clamp(fade, 0.0f, 1.0f); }

std::span<DecalProjector* const> DecalProjector::Enabled(const Engine& engine) {
  return EnabledSet<DecalProjector>::Of(engine);
}

void DecalProjector::OnEnable() { EnabledSet<DecalProjector>::Enable(this); }

void DecalProjector::OnDisable() { EnabledSet<DecalProjector>::Disable(this); }

}  // namespace engine
