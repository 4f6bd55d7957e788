#pragma once
// Tween shortcuts for UI elements, on top of engine::To with the element as target (a tween on
// a destroyed element stops silently).

#include <glm/vec2.hpp>

#include "engine/Core/Color.h"
#include "engine/Tween/Tween.h"

namespace engine {

class Image;
class Graphic;
class CanvasGroup;
class RectTransform;

Tween DoFillAmount(Image& image, float end, float duration);
Tween DoColor(Graphic& graphic, Color end, float duration);
Tween DoFade(Graphic& graphic, float endAlpha, float duration);
Tween DoFade(CanvasGroup& group, float endAlpha, float duration);
Tween DoAnchorPos(RectTransform& rect, glm::vec2 end, float duration);

}  // namespace engine
