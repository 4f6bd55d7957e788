/*
 * Chains three animations without any per-frame code: the pop-in and the rise start together, the
 * pop-down starts when the rise completes, and the object is destroyed when the pop-down
 * completes.
 */
#include "game/UI/MoneyTakePopup.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Text.h"
#include "game/Utils/Extensions/StringExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void MoneyTakePopup::Load(engine::FieldReader& r) {
  r.Field("_text", _text);
  r.Field("_yOffset", _yOffset);
  r.Field("_flyDuration", _flyDuration);
}

void MoneyTakePopup::Show(int amount) {
  if (_text) _text->SetText("+" + StringExtensions::PrettifyNumber(amount));
  engine::Transform& tr = GetTransform();
  TweenExtensions::DoPopUp(tr, {.fromZero = true});
  // The callbacks run later, when the object may already be gone, so they hold a checked Ref and
  // test it each time.
  engine::Ref<engine::Transform> self(&tr);
  engine::DoMoveY(tr, tr.Position().y + _yOffset, _flyDuration).OnComplete([self] {
    if (!self) return;
    TweenExtensions::DoPopDown(*self).OnComplete([self] {
      if (self) self->World().Destroy(&self->GetGameObject());
    });
  });
}

}  // namespace game
