#pragma once
// Which buttons a gamepad (or the keyboard's Enter and Space) can reach, and where the d-pad takes
// the focus. The buttons are those of the topmost open window: an overlay canvas whose root holds
// a CanvasGroup (the windows fade or slide; the HUD has none, so it never takes the focus and the
// d-pad keeps walking while no window is open). A button counts when it is active, interactable
// (its CanvasGroups too) and on screen, in the window's hierarchy order.

#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace app {

/// The focusable buttons of the topmost window with any, in hierarchy order (empty: no window).
std::vector<engine::Button*> FocusableButtons(const engine::Engine& world);

/// The button the d-pad reaches from `from` along `direction` (screen axes, y up): the nearest
/// whose centre lies within 60° of it, distance across the direction counting double; `from`
/// itself when there is none.
engine::Button* NextFocus(const std::vector<engine::Button*>& buttons, engine::Button* from, glm::vec2 direction);

}  // namespace app
