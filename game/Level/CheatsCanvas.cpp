/*
 * Works a panel of buttons through calls that each act at once. Show flips one flag and hands each
 * button to PopButton with a growing delay, while AddMoney and SpeedUp change the shared balance
 * and the engine's global clock, whether or not the panel is shown.
 */
#include "game/Level/CheatsCanvas.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Text.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/MoneyLedger.h"

namespace game {

namespace {
constexpr int kMoneyPerClick = 1000;
constexpr float kSpeedUpStep = 0.5f;
constexpr float kPhysicsStepPerTimeScale = 0.05f;  // seconds of physics step per unit of time scale
}  // namespace

void CheatsCanvas::Load(engine::FieldReader& r) {
  r.Field("_buttons", _buttons);
  r.Field("_showRate", _showRate);
  r.Field("_showDuration", _showDuration);
  r.Field("_version", _version);
  r.Field("_moneySo", _moneySo);
}

void CheatsCanvas::Awake() { GetGameObject().SetActive(false); }

void CheatsCanvas::Show() {
  _shown = !_shown;
  const int n = static_cast<int>(_buttons.size());
  for (int k = 0; k < n; ++k) {
    // Popping in walks the buttons first to last, popping out last to first.
    const auto& button = _buttons[static_cast<std::size_t>(_shown ? k : n - 1 - k)];
    // The delay follows the step, not the button: with 4 buttons at rate 0.0025, hiding starts
    // with index 3 at 0 s and ends with index 0 at 0.0075 s. An empty reference is skipped but
    // still uses up its delay.
    if (button) PopButton(button->GetTransform(), _shown, static_cast<float>(k) * _showRate);
  }
}

// Peak factor 1.1, to scale 1 or 0, on unscaled time.
void CheatsCanvas::PopButton(engine::Transform& button, bool show, float delay) {
  if (show)
    TweenExtensions::DoPopUp(button, {.duration = _showDuration, .targetScale = glm::vec3(1.0f)})
        .SetDelay(delay)
        .SetUpdate(true);
  else
    TweenExtensions::DoPopDown(button, {.duration = _showDuration}).SetDelay(delay).SetUpdate(true);
}

void CheatsCanvas::AddMoney() {
  if (_moneySo) {
    // The sum stops at the integer limit instead of wrapping to a negative balance.
    _moneySo->SetValue(IntExtensions::SaturatingAdd(_moneySo->Value(), kMoneyPerClick));
    MoneyLedger::Of(*this).Rewarded(kMoneyPerClick);
  }
}

void CheatsCanvas::SpeedUp(bool f) {
  // Repeated calls with true add up: 1, 1.5, 2, giving physics steps of 0.05, 0.075 and 0.1 s. One
  // call with false undoes them all.
  const float scale = f ? engine::Time::TimeScale() + kSpeedUpStep : 1.0f;
  engine::Time::SetTimeScale(scale);
  engine::Time::SetFixedDeltaTime(scale * kPhysicsStepPerTimeScale);
}

}  // namespace game
