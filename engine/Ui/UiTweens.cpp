/*
 * Builds tweens that drive one property of a UI element by giving engine::To a getter, a setter,
 * an end value and a duration. The lambdas hold the element's address rather than a reference to
 * the parameter, and that same address is passed as the target that ties the tween to the element.
 */
#include "engine/Ui/UiTweens.h"

#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Graphic.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"

namespace engine {

Tween DoFillAmount(Image& image, float end, float duration) {
  Image* p = &image;
  return To([p] { return p->FillAmount(); }, [p](float v) { p->SetFillAmount(v); }, end, duration, p);
}

Tween DoColor(Graphic& graphic, Color end, float duration) {
  Graphic* p = &graphic;
  return To([p] { return p->GetColor(); }, [p](const Color& c) { p->SetColor(c); }, end, duration, p);
}

Tween DoFade(Graphic& graphic, float endAlpha, float duration) {
  Graphic* p = &graphic;
  return To([p] { return p->GetColor().a; },
            [p](float a) {
              // The colour is read afresh at each step, so a change made to red, green or blue
              // during the fade survives.
              Color c = p->GetColor();
              c.a = a;
              p->SetColor(c);
            },
            endAlpha, duration, p);
}

Tween DoFade(CanvasGroup& group, float endAlpha, float duration) {
  CanvasGroup* p = &group;
  return To([p] { return p->Alpha(); }, [p](float a) { p->SetAlpha(a); }, endAlpha, duration, p);
}

Tween DoAnchorPos(RectTransform& rect, glm::vec2 end, float duration) {
  RectTransform* p = &rect;
  return To([p] { return p->AnchoredPosition(); }, [p](glm::vec2 v) { p->SetAnchoredPosition(v); }, end, duration, p);
}

}  // namespace engine
