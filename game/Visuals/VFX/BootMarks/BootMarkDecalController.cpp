/*
 * OnEnable resets the fade, Update advances it each frame, and at the end the decal is handed to
 * its pool or destroyed.
 */
#include "game/Visuals/VFX/BootMarks/BootMarkDecalController.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Services/DecalProjector.h"

namespace game {

void BootMarkDecalController::Load(engine::FieldReader& r) {
  r.Field("_decalProjector", _decalProjector);
  r.Field("_initialOpacity", _initialOpacity, engine::Limit::Range(0, 1));
  r.Field("_decayDuration", _decayDuration);
}

// The pool reactivates recycled decals, so the reset belongs here for each reuse to start at full
// opacity.
void BootMarkDecalController::OnEnable() {
  if (_decalProjector) _decalProjector->SetFadeFactor(_initialOpacity);
  _timer = 0;
}

void BootMarkDecalController::Update() {
  // A zero duration fades at once rather than dividing by zero.
  _timer = _decayDuration > 0 ? _timer + engine::Time::DeltaTime() / _decayDuration : 1.0f;
  // With opacity 0.5 and a duration of 2 s, one second gives t = 0.5 and a fade factor of 0.25.
  float t = std::clamp(_timer, 0.0f, 1.0f);
  if (_decalProjector) _decalProjector->SetFadeFactor(_initialOpacity + (0.0f - _initialOpacity) * t);
  if (_timer < 1.0f) return;
  if (auto pool = _pool.lock())
    pool->Release(*this);
  else
    World().Destroy(&GetGameObject());
}

}  // namespace game
