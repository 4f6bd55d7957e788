/*
 * Each pulse type picks two motor strengths and a length, and the strengths are scaled to SDL's
 * 16-bit range for one rumble call. The gamepad is asked for afresh at each pulse, so nothing here
 * has to follow a change of pad.
 */
#include "app/GamepadHaptics.h"

#include <SDL.h>

#include "app/SdlInput.h"

namespace app {

namespace {
struct Rumble {
  float low, high;  // motor strengths 0..1: the heavy (low-frequency) and light motor
  Uint32 ms;
};

Rumble RumbleOf(engine::HapticType type) {
  using engine::HapticType;
  switch (type) {
    case HapticType::LightImpact:
      return {0.20f, 0.35f, 35};
    case HapticType::MediumImpact:
      return {0.40f, 0.55f, 45};
    case HapticType::HeavyImpact:
      return {0.75f, 0.85f, 60};
    case HapticType::Selection:
      return {0.10f, 0.25f, 20};
    case HapticType::Success:
      return {0.35f, 0.50f, 70};
    case HapticType::Warning:
      return {0.50f, 0.60f, 90};
    case HapticType::Failure:
      return {0.70f, 0.80f, 120};
  }
  return {0.20f, 0.35f, 35};
}

// 0..1 maps onto 0..65535 with the fraction cut off: 0.50 gives 32767. A strength above 1 would
// not fit in 16 bits.
Uint16 Motor(float strength) { return static_cast<Uint16>(strength * 65535.0f); }
}  // namespace

void GamepadHaptics::Play(engine::HapticType type) {
  SDL_GameController* pad = _enabled ? _input.ActiveGamepad() : nullptr;
  if (!pad) return;
  const Rumble r = RumbleOf(type);
  SDL_GameControllerRumble(pad, Motor(r.low), Motor(r.high), r.ms);  // a pad without motors refuses quietly
}

}  // namespace app
