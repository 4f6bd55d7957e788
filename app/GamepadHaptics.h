#pragma once
// The engine's haptic pulses as a short rumble on the gamepad the player used last (both motors,
// stronger and longer for heavier pulses). Without a gamepad, or one without rumble, a pulse does
// nothing.

#include "engine/Services/Haptics.h"

namespace app {

class SdlInput;

class GamepadHaptics : public engine::IHaptics {
 public:
  /// `input` knows the gamepads and must outlive this.
  explicit GamepadHaptics(const SdlInput& input) : _input(input) {}
  void Play(engine::HapticType type) override;
  /// The player's setting: off, no pulse rumbles.
  void SetEnabled(bool enabled) { _enabled = enabled; }

 private:
  const SdlInput& _input;
  bool _enabled = true;
};

}  // namespace app
