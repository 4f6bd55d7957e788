/*
 * Shows a currency's balance as text and follows its changes. Awake finds the currency and
 * subscribes, Start writes the first balance, and each change then either replaces the text or
 * starts a count towards the new value.
 */
#include "game/UI/BaseCurrencyView.h"

#include <limits>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Text.h"
#include "game/Utils/Extensions/StringExtensions.h"
#include "game/Utils/Interfaces/IIntSO.h"

namespace game {

void BaseCurrencyView::Load(engine::FieldReader& r) {
  r.Field("_animation", _animation);
  r.Field("_text", _text);
}

void BaseCurrencyView::Awake() {
  _subscribed = IntSo();
  if (!_subscribed) {
    engine::Log::Error("Currency view on '" + GetGameObject().GetName() + "' has no currency set; it shows nothing");
    return;
  }
  _valueChanged = _subscribed->OnValueChanged.Subscribe(this, &BaseCurrencyView::OnValueChanged);
}

void BaseCurrencyView::Start() {
  // Awake has already logged the missing currency.
  if (!_subscribed) return;
  _lastValue = _subscribed->Value();
  ShowValue(_lastValue);
}

void BaseCurrencyView::OnValueChanged() {
  // No null check is needed, since the subscription exists only when _subscribed is set.
  int value = _subscribed->Value();
  if (!_animation) {
    ShowValue(value);
    return;
  }
  // With animation on, a balance of int max starts no count and leaves the text as it is.
  if (value == std::numeric_limits<int>::max()) return;
  // Counts from what is on screen now, so overlapping changes run on from each other.
  engine::To([this] { return _lastValue; },
             [this](int step) {
               _lastValue = step;
               ShowValue(step);
             },
             value, 1.0f, this)
      .SetUpdate(true);
}

void BaseCurrencyView::ShowValue(int value) {
  if (_text) _text->SetText(StringExtensions::PrettifyNumber(value));
}

}  // namespace game
