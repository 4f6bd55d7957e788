#pragma once
// Headless input: holds whatever tests or the bot set, as if a player did it. Pointer edges
// (PointerDown/PointerUp) last from the change until the end of the frame that sees it: set
// between frames, the next frame sees them; set inside Update, the rest of that frame does.

#include "engine/Services/Input.h"

namespace engine {

class ScriptedInput : public IInput {
 public:
  /// Installs a fresh ScriptedInput in the current engine and returns it.
  static ScriptedInput& Install();

  /// Longer vectors are scaled to length 1, as a stick pushed past its rim.
  void SetJoystick(glm::vec2 value);
  void SetPointerHeld(bool held);
  void SetPointerPosition(glm::vec2 screenPixels) { _position = screenPixels; }

  glm::vec2 Joystick() const override { return _joystick; }
  bool IsPointerHeld() const override { return _held; }
  glm::vec2 PointerPosition() const override { return _position; }
  bool PointerDown() const override { return _down; }
  bool PointerUp() const override { return _up; }
  void EndFrame() override { _down = _up = false; }

 private:
  glm::vec2 _joystick{0.0f};
  glm::vec2 _position{0.0f};
  bool _held = false;
  bool _down = false;
  bool _up = false;
};

}  // namespace engine
