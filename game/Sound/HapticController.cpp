/*
 * Limits haptic pulses by storing the earliest game time at which the next one may play.
 */
#include "game/Sound/HapticController.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Time.h"

namespace game {

void HapticController::Load(engine::FieldReader& r) { r.Field("_rate", _rate); }

void HapticController::TryHaptic(engine::HapticType type) {
  double now = engine::Time::GameTime();
  if (_nextTime > now) return;
  // Drawn once per played pulse; a refused call does not extend the wait.
  _nextTime = now + _rate.GetRandom();
  engine::Haptics::Play(type);
}

}  // namespace game
