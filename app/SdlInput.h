#pragma once
// The player's input from SDL events, as the engine's IInput: the joystick vector comes from a
// floating on-screen stick while the primary pointer (left mouse button or a finger) is held —
// it appears where the press began and follows the drag — else from the gamepad's left stick or
// d-pad, or from WASD / the arrow keys, whichever is pushed furthest. While a window is open
// (see UiFocus) the d-pad moves the focus between its buttons instead, and A, Enter or Space
// press the focused one. The app feeds every event to HandleEvent before stepping the engine; the
// engine ends the frame's pointer edges.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "app/KeyBindings.h"
#include "engine/Core/Object.h"
#include "engine/Services/Input.h"
#include "engine/Ui/Button.h"

namespace app {

class SdlInput : public engine::IInput {
 public:
  SdlInput() = default;
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Takes an event of the keyboard, mouse, touch or a gamepad; false for any other event.
  bool HandleEvent(const SDL_Event& event);
  /// The window in points and its drawable in pixels (pointer positions are pixels).
  void SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
  /// Lets go of every key, button and pointer (the window lost focus).
  void ReleaseAll();
  /// The keys that walk (the player's bindings; WASD and the arrows by default).
  void SetKeyBindings(const KeyBindings& keys) {
    _bindings = keys;
    std::fill(std::begin(_keys), std::end(_keys), false);
  }
  /// Holds the stick at `push` until cleared (screenshot runs play without a person).
  void SetScriptedStick(std::optional<glm::vec2> push) { _scriptedStick = push; }

  glm::vec2 Joystick() const override;
  bool IsPointerHeld() const override { return _pointerHeld; }
  glm::vec2 PointerPosition() const override { return _pointer; }
  bool PointerDown() const override { return _pointerDown; }
  bool PointerUp() const override { return _pointerUp; }
  void EndFrame() override { _pointerDown = _pointerUp = false; }

  // ---- the floating stick, for drawing it (screen pixels, origin bottom-left) ----
  glm::vec2 StickOrigin() const { return _stickOrigin; }
  float StickRadius() const;
  /// The stick's push: length 0..1 towards the pointer.
  glm::vec2 StickValue() const;

  /// Follows the open window: a focused button that is gone or switched off gives way to the
  /// window's first button (null without a window). The app calls it every frame.
  void UpdateFocus();
  /// The button the focus ring goes round: the focused one once the d-pad, A, Enter or Space was
  /// used (a mouse press or a touch hides the ring again), else null.
  const engine::Button* FocusRing() const { return _focusShown ? _focus.Get() : nullptr; }
  const engine::Button* Focused() const { return _focus.Get(); }

  /// The gamepad used last (rumble goes there), or null.
  SDL_GameController* ActiveGamepad() const;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;  // null for a pad known only from its events
    glm::vec2 stick{0.0f};                     // raw, -1..1, y up
    int dpad[4] = {0, 0, 0, 0};                // up, down, left, right
  };
  void PressPointer(glm::vec2 pixels);
  void MovePointer(glm::vec2 pixels);
  void ReleasePointer();
  glm::vec2 FromWindow(float x, float y) const;
  glm::vec2 PadValue() const;
  glm::vec2 KeyValue() const;
  // The d-pad's press while a window is open: the focus moves (true), else false.
  bool MoveFocus(int direction);
  void PressFocused();

  glm::ivec2 _windowPoints{1280, 720};
  glm::ivec2 _drawablePixels{1280, 720};
  KeyBindings _bindings;
  bool _keys[4] = {false, false, false, false};  // up, down, left, right
  bool _pointerHeld = false, _pointerDown = false, _pointerUp = false;
  bool _mouseHolds = false;               // the held pointer is the mouse, not a finger
  bool _uiPress = false;                  // the press began on the overlay: no stick, a click on release
  engine::Ref<engine::Button> _uiButton;  // the button it began on
  SDL_FingerID _finger = 0;               // the finger that holds it
  glm::vec2 _pointer{0.0f};
  glm::vec2 _stickOrigin{0.0f};
  std::optional<glm::vec2> _scriptedStick;
  std::map<SDL_JoystickID, Pad> _pads;  // by joystick instance id (stable, in connection order)
  SDL_JoystickID _activePad = -1;
  engine::Ref<engine::Button> _focus;  // the open window's focused button
  bool _focusShown = false;            // the ring shows (the gamepad or keys were used)
};

}  // namespace app
