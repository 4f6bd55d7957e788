/*
 * Loads a graphic's tint and hit flag, and keeps the enabled graphics in a per-engine set that
 * OnEnable joins and OnDisable leaves.
 */
#include "engine/Ui/Graphic.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"

namespace engine {

void Graphic::Load(FieldReader& r) {
  r.Field("_color", _color, Limit::Range(0, 1));
  r.Field("_raycastTarget", _raycastTarget);
}

std::span<Graphic* const> Graphic::Enabled(const Engine& engine) { return EnabledSet<Graphic>::Of(engine); }

void Graphic::OnEnable() { EnabledSet<Graphic>::Enable(this); }

void Graphic::OnDisable() { EnabledSet<Graphic>::Disable(this); }

}  // namespace engine
