#pragma once
// Player input as the game reads it: the on-screen joystick and the primary pointer (mouse
// button or touch). `Input::Get()` gives the current engine's input; headless that is a
// ScriptedInput that tests and the bot drive; the desktop front-end installs its own.

#include <memory>

#include <glm/vec2.hpp>

namespace engine {

class IInput {
 public:
  virtual ~IInput() = default;
  /// x sideways (right +), y forward (up the screen +); length at most 1, zero at rest.
  virtual glm::vec2 Joystick() const = 0;
  /// The primary pointer is down (mouse button held or a finger on the screen).
  virtual bool IsPointerHeld() const = 0;
  /// Screen pixels, origin at the bottom-left corner (the same space as Camera screen points).
  virtual glm::vec2 PointerPosition() const = 0;
  /// The pointer went down / up since the previous frame ended.
  virtual bool PointerDown() const = 0;
  virtual bool PointerUp() const = 0;
  /// Called by the engine after each frame's LateUpdate: per-frame edges end here.
  virtual void EndFrame() {}
};

class Input {
 public:
  /// The current engine's input; a ScriptedInput is made on first use when the host set none.
  static IInput& Get();
  static void Set(std::shared_ptr<IInput> input);

  static glm::vec2 Joystick() { return Get().Joystick(); }
  static bool IsPointerHeld() { return Get().IsPointerHeld(); }
  static glm::vec2 PointerPosition() { return Get().PointerPosition(); }
};

}  // namespace engine
