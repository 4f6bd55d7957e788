/*
 * Shows progress as the fill of an image and pops that image in and out by scaling it. SetCurrent
 * changes only the fill, while Show, Hide and PopUp change only the scale, so a hidden bar can go
 * on filling. _showed makes Show and Hide act once each, and _initialScale, taken in Awake, is the
 * size that pops return to.
 */
#include "game/UI/FillBar.h"

#include <cmath>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Ui/Image.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void FillBar::Load(engine::FieldReader& r) {
  r.Field("_bar", _bar);
  r.Field("_popDuration", _popDuration);
  r.Field("_blockShowIfAlmostFull", _blockShowIfAlmostFull);
  r.Field("_hideOnInit", _hideOnInit);
}

void FillBar::Awake() {
  engine::Transform* bar = BarTransform();
  if (!bar) {
    engine::Log::Error("FillBar on '" + GetGameObject().GetName() + "' has no _bar image; it shows nothing");
    return;
  }
  // Must be read before the scale is zeroed below, or later pops would aim at zero.
  _initialScale = bar->LocalScale();
  // A bar left visible at start counts as shown, so that the first Hide() takes it away.
  _showed = !_hideOnInit;
  if (_hideOnInit) bar->SetLocalScale(glm::vec3(0.0f));
}

engine::Transform* FillBar::BarTransform() const { return _bar ? &_bar->GetTransform() : nullptr; }

float FillBar::Fill() const { return _bar ? _bar->FillAmount() : 0.0f; }

// Unlike Show, this pops the bar even if it already counts as shown. Without show, the scale and
// the shown flag stay as they were.
void FillBar::Init(float max, bool show) {
  Max = max;
  if (!show) {
    if (_bar) _bar->SetFillAmount(0.0f);
    return;
  }
  _showed = true;
  if (engine::Transform* bar = BarTransform())
    TweenExtensions::DoPopUp(*bar, {.duration = _popDuration, .targetScale = _initialScale});
}

// With Max 4, a current of 1 gives 0.25; with Max 0, a current of 2 gives 1 and a current of 0
// gives 0.
void FillBar::SetCurrent(float current) {
  if (!_bar) return;
  // A bar with no length is full as soon as there is any progress (and never NaN).
  float fill = Max > 0.0f ? current / Max : (current > 0.0f ? 1.0f : 0.0f);
  _bar->SetFillAmount(std::isnan(fill) ? 0.0f : fill);
}

void FillBar::Show() {
  if (_showed) return;
  _showed = true;
  // A fill of 0.995 counts as almost full, 0.98 does not. The bar is already marked as shown here,
  // so the next Hide still runs.
  if (_blockShowIfAlmostFull && std::fabs(Fill() - 1.0f) <= 0.01f) return;
  PopUp(1.1f, false);
}

void FillBar::PopUp(float percent, bool fromInitialScale) {
  engine::Transform* bar = BarTransform();
  if (!bar) return;
  // Starting from the initial scale keeps a bounce that interrupts another from beginning at a
  // half-way size.
  if (fromInitialScale) bar->SetLocalScale(_initialScale);
  TweenExtensions::DoPopUp(*bar, {.duration = _popDuration, .percent = percent, .targetScale = _initialScale});
}

void FillBar::Hide() {
  if (!_showed) return;
  _showed = false;
  if (engine::Transform* bar = BarTransform()) TweenExtensions::DoPopDown(*bar, {.duration = _popDuration});
}

}  // namespace game
