/*
 * Turns SDL events into held state (keys, pads, one pointer, the focused button) that the engine
 * then polls. HandleEvent only updates this state or clicks a button; the stick vector is worked
 * out anew from it on each Joystick call. A press belongs either to the overlay or to the floating
 * stick until it is released, and the device that began it is the one that may move or end it.
 * SetViewport has to be current before pointer events arrive, since positions are converted to
 * drawable pixels with y up as they come in.
 */
#include "app/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "app/UiFocus.h"
#include "engine/Core/Engine.h"
#include "engine/Ui/UiRaycaster.h"

namespace app {

namespace {
constexpr float kPadDeadZone = 0.2f;     // of the stick's travel
constexpr float kStickDeadZone = 0.05f;  // of the on-screen stick's radius
// These values index both _keys and Pad::dpad, so their order must match the numbers DirectionOf
// returns.
enum Direction { Up, Down, Left, Right };

// Keeps a vector within the unit circle.
glm::vec2 Clamp1(glm::vec2 v) {
  const float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}

// A radial dead zone that rescales the rest of the travel to 0..1.
glm::vec2 DeadZone(glm::vec2 v, float zone) {
  // With zone 0.2 a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so the value starts from 0 at the
  // edge instead of jumping. The early return also keeps a zero vector from being divided by its
  // length.
  const float len = glm::length(v);
  if (len <= zone) return glm::vec2(0.0f);
  return v / len * std::min((len - zone) / (1.0f - zone), 1.0f);
}

int PadDirection(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Right;
    default:
      return -1;
  }
}

// Opposite directions cancel out, and a diagonal such as up and right is shortened from (1, 1) to
// about (0.71, 0.71), so it is no faster than a straight push.
glm::vec2 Digital(bool up, bool down, bool left, bool right) {
  return Clamp1(glm::vec2((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)));
}
}  // namespace

SdlInput::~SdlInput() {
  for (auto& [id, pad] : _pads)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
}

void SdlInput::SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
  // At least 1 in each direction, because FromWindow divides by the window size.
  _windowPoints = glm::max(windowPoints, glm::ivec2(1));
  _drawablePixels = glm::max(drawablePixels, glm::ivec2(1));
}

glm::vec2 SdlInput::FromWindow(float x, float y) const {
  // Points differ from pixels on high-density displays: with a 1280x720 window and a 2560x1440
  // drawable, y = 100 becomes 1440 - 200 = 1240 from the bottom.
  const glm::vec2 scale = glm::vec2(_drawablePixels) / glm::vec2(_windowPoints);
  return {x * scale.x, static_cast<float>(_drawablePixels.y) - y * scale.y};
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode code = e.key.keysym.scancode;
      // Tested before the bindings, so these keys never walk. Key repeats are swallowed, so
      // holding one down clicks once.
      if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) PressFocused();
        return true;
      }
      const int d = _bindings.DirectionOf(code);
      if (d < 0) return false;
      _keys[d] = e.type == SDL_KEYDOWN;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse events; they are taken as fingers below instead.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      // A press is taken only while no other is in progress; a second pointer can't move the
      // stick's origin.
      if (e.type == SDL_MOUSEBUTTONDOWN && !_pointerHeld && !_uiPress) {
        _focusShown = false;
        _mouseHolds = true;
        PressPointer(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      } else if (e.type == SDL_MOUSEBUTTONUP && (_pointerHeld || _uiPress) && _mouseHolds) {
        // The move comes first because ReleasePointer decides on a click from _pointer.
        MovePointer(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        ReleasePointer();
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // A hovering mouse moves the pointer too, but not while a finger holds it, as that would
      // drag the finger's stick.
      if ((!_pointerHeld && !_uiPress) || _mouseHolds)
        MovePointer(FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as 0..1 of the window, so they scale straight to pixels without
      // FromWindow.
      const glm::vec2 p{e.tfinger.x * static_cast<float>(_drawablePixels.x),
                        (1.0f - e.tfinger.y) * static_cast<float>(_drawablePixels.y)};
      if (e.type == SDL_FINGERDOWN && !_pointerHeld && !_uiPress) {
        _focusShown = false;
        _mouseHolds = false;
        _finger = e.tfinger.fingerId;
        PressPointer(p);
      } else if ((_pointerHeld || _uiPress) && !_mouseHolds && e.tfinger.fingerId == _finger) {
        MovePointer(p);
        if (e.type == SDL_FINGERUP) ReleasePointer();
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      // `which` is a device index in the added event but an instance id in the removed one and in
      // the input events, so the pads are keyed by the instance id.
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      Pad& pad = _pads[id];
      // The entry may exist already, made by an axis or button event with no controller; its stick
      // state is kept and a different old handle is closed.
      if (pad.controller && pad.controller != c) SDL_GameControllerClose(pad.controller);
      pad.controller = c;
      if (_activePad < 0) _activePad = id;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = _pads.find(e.cdevice.which);
      if (it != _pads.end()) {
        if (it->second.controller) SDL_GameControllerClose(it->second.controller);
        _pads.erase(it);
      }
      // The pad with the lowest instance id takes over, or -1 when none is left.
      if (_activePad == e.cdevice.which) _activePad = _pads.empty() ? -1 : _pads.begin()->first;
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
      Pad& pad = _pads[e.caxis.which];
      // The axis reaches -32768, which would come out slightly below -1.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pad.stick.x = v;
      else
        pad.stick.y = -v;  // SDL's y grows downwards
      // Drift inside the dead zone must not make an idle pad the active one.
      if (glm::length(pad.stick) > kPadDeadZone) _activePad = e.caxis.which;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        _activePad = e.cbutton.which;
        if (down) PressFocused();
        return true;
      }
      const int d = PadDirection(e.cbutton.button);
      if (d < 0) return false;
      _activePad = e.cbutton.which;
      // A window takes the d-pad's presses for its focus; a release always lets go of the stick.
      if (down && MoveFocus(d)) return true;
      _pads[e.cbutton.which].dpad[d] = down;
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::PressPointer(glm::vec2 pixels) {
  // A press on the overlay (a window, a button) belongs to the UI: it never drives the stick, and
  // its release clicks the button it began on when it ends over that same button.
  if (engine::UiRaycaster::GraphicAt(pixels)) {
    // _pointerHeld and _pointerDown stay false, so the game sees no press at all.
    _uiPress = true;
    _uiButton = engine::Ref<engine::Button>(engine::UiRaycaster::ButtonAt(pixels));
    _pointer = pixels;
    return;
  }
  _pointerHeld = true;
  _pointerDown = true;
  _pointer = pixels;
  // Origin and pointer start equal, so the stick reads zero until the drag begins.
  _stickOrigin = pixels;
}

void SdlInput::MovePointer(glm::vec2 pixels) { _pointer = pixels; }

void SdlInput::ReleasePointer() {
  if (_uiPress) {
    _uiPress = false;
    // The null test matters: a press on a bare part of a window has no button, and ButtonAt
    // finding none at the release would otherwise compare equal.
    if (_uiButton && engine::UiRaycaster::ButtonAt(_pointer) == _uiButton.Get()) engine::UiRaycaster::ClickAt(_pointer);
    _uiButton.Reset();
    return;
  }
  _pointerHeld = false;
  // Stays set until EndFrame, so a press and release within one frame still show as both edges.
  _pointerUp = true;
}

void SdlInput::ReleaseAll() {
  std::fill(std::begin(_keys), std::end(_keys), false);
  for (auto& [id, pad] : _pads) {
    pad.stick = glm::vec2(0.0f);
    std::fill(std::begin(pad.dpad), std::end(pad.dpad), 0);
  }
  // Goes through ReleasePointer so that the game gets its PointerUp edge.
  if (_pointerHeld) ReleasePointer();
  _uiPress = false;  // a press the window lost never clicks
  _uiButton.Reset();
}

void SdlInput::UpdateFocus() {
  const engine::Engine* world = engine::Engine::TryCurrent();
  const std::vector<engine::Button*> buttons = world ? FocusableButtons(*world) : std::vector<engine::Button*>{};
  engine::Button* focused = _focus.Get();
  // An empty list always lands here and clears the focus.
  if (std::find(buttons.begin(), buttons.end(), focused) == buttons.end())
    _focus = engine::Ref<engine::Button>(buttons.empty() ? nullptr : buttons.front());
}

bool SdlInput::MoveFocus(int direction) {
  UpdateFocus();
  if (!_focus) return false;
  const glm::vec2 push = Digital(direction == Up, direction == Down, direction == Left, direction == Right);
  // The first press only shows the ring where the focus already is.
  if (_focusShown) {
    // A focus left by UpdateFocus implies a current engine, since without one the list is empty;
    // that makes the dereference below valid.
    const engine::Engine* world = engine::Engine::TryCurrent();
    _focus = engine::Ref<engine::Button>(NextFocus(FocusableButtons(*world), _focus.Get(), push));
  }
  _focusShown = true;
  return true;
}

void SdlInput::PressFocused() {
  // Refreshed first, so that a button no longer in the window's list isn't clicked. Unlike
  // MoveFocus, the first press acts even while the ring is hidden.
  UpdateFocus();
  engine::Button* button = _focus.Get();
  if (!button) return;
  _focusShown = true;
  button->Click();
}

float SdlInput::StickRadius() const {
  // A thumb's reach: about a tenth of the screen's short side.
  return std::max(40.0f, 0.1f * static_cast<float>(std::min(_drawablePixels.x, _drawablePixels.y)));
}

glm::vec2 SdlInput::StickValue() const {
  if (!_pointerHeld) return glm::vec2(0.0f);
  // On a 1280x720 drawable the radius is 72 pixels: a 36 pixel drag is 0.5, and after the dead
  // zone 0.45 / 0.95, about 0.47.
  return DeadZone(Clamp1((_pointer - _stickOrigin) / StickRadius()), kStickDeadZone);
}

glm::vec2 SdlInput::PadValue() const {
  glm::vec2 best(0.0f);
  for (const auto& [id, pad] : _pads) {
    glm::vec2 v = DeadZone(Clamp1(pad.stick), kPadDeadZone);
    const glm::vec2 d = Digital(pad.dpad[Up], pad.dpad[Down], pad.dpad[Left], pad.dpad[Right]);
    // For each pad the stronger of stick and d-pad counts, then the strongest pad wins; pushes are
    // never added up.
    if (glm::length(d) > glm::length(v)) v = d;
    if (glm::length(v) > glm::length(best)) best = v;
  }
  return best;
}

glm::vec2 SdlInput::KeyValue() const { return Digital(_keys[Up], _keys[Down], _keys[Left], _keys[Right]); }

glm::vec2 SdlInput::Joystick() const {
  // The order sets who wins: a script beats everything, and a held pointer beats pads and keys
  // even while its own push is zero.
  if (_scriptedStick) return *_scriptedStick;
  if (_pointerHeld) return StickValue();
  const glm::vec2 pad = PadValue(), keys = KeyValue();
  return glm::length(pad) >= glm::length(keys) ? pad : keys;
}

SDL_GameController* SdlInput::ActiveGamepad() const {
  auto it = _pads.find(_activePad);
  if (it != _pads.end() && it->second.controller) return it->second.controller;
  // The active pad may be known only from its events and have no handle; the first opened one
  // stands in.
  for (const auto& [id, pad] : _pads)
    if (pad.controller) return pad.controller;
  return nullptr;
}

}  // namespace app
