#pragma once
// Finds what the pointer is over on the overlay canvases, the way a player sees it: canvases
// with a higher `_sortingOrder` first (equal orders: the later created on top), inside a canvas
// the element drawn last (depth-first hierarchy order) first. A hit needs an active, enabled
// Graphic with `_raycastTarget`, a RectTransform whose screen rectangle holds the point, and no
// governing CanvasGroup that lets hits through. The desktop front-end and the bot click with it.

#include <glm/vec2.hpp>

namespace engine {

class Button;
class Graphic;

class UiRaycaster {
 public:
  /// The top-most graphic under `screen` (pixels, origin bottom-left), or null.
  static Graphic* GraphicAt(glm::vec2 screen);
  /// The button on the hit graphic's object or nearest above it, or null (a graphic without a
  /// button still swallows the hit).
  static Button* ButtonAt(glm::vec2 screen);
  /// Clicks the button under `screen`; whether a click ran.
  static bool ClickAt(glm::vec2 screen);
};

}  // namespace engine
