/*
 * Keeps the wanted state (shown or hidden) apart from the animation that leads to it. Show flips
 * the state first, then switches the object, sets the scale or starts a tween; all three ways end
 * in Finish. Show, Pop and PopUp share one tween handle and kill it before they start another, so
 * two animations never fight over the scale.
 */
#include "game/Utils/PopTransform.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void PopTransform::Load(engine::FieldReader& r) {
  r.Field("_hasShown", _hasShown);
  r.Field("_initialScale", _initialScale);
  r.Field("_changeObjectActivity", _changeObjectActivity);
  r.Field("_popScale", _popScale);
  r.Field("_popDuration", _popDuration);
  r.Field("_popEase", _popEase);
  r.Field("_nextPopUpDelay", _nextPopUpDelay);
  r.Field("_popUpPercent", _popUpPercent);
  r.Field("_popUpDuration", _popUpDuration);
}

void PopTransform::Awake() {
  _hasShownCached = _hasShown;
  if (!_hasShownCached) GetTransform().SetLocalScale(glm::vec3(0.0f));
}

glm::vec3 PopTransform::GetCurrentScale() const {
  // During a hide this is already zero, though the transform is still shrinking.
  return _hasShownCached ? GetTransform().LocalScale() : glm::vec3(0.0f);
}

void PopTransform::Show(bool f, bool instantly, std::function<void()> onComplete, float duration) {
  if (f == _hasShownCached) return;
  // Flipped before the hooks run, so they see the new state and a repeated call during the
  // animation returns above.
  _hasShownCached = f;
  _popTween.Kill();
  if (f)
    OnBeforeShow();
  else
    OnBeforeHide();

  if (_changeObjectActivity) {
    GetGameObject().SetActive(f);
    Finish(f, onComplete);
    return;
  }
  if (instantly) {
    GetTransform().SetLocalScale(f ? _initialScale : glm::vec3(0.0f));
    Finish(f, onComplete);
    return;
  }
  // A show does not start from zero: it grows from the current scale, so one that interrupts a
  // hide carries on from the size reached.
  engine::Sequence pop =
      f ? TweenExtensions::DoPopUp(GetTransform(), {.duration = duration, .targetScale = _initialScale})
        : TweenExtensions::DoPopDown(GetTransform(), {.duration = duration});
  pop.OnComplete([this, f, onComplete = std::move(onComplete)] { Finish(f, onComplete); });
  _popTween = pop;
}

void PopTransform::Finish(bool f, const std::function<void()>& onComplete) {
  // The caller's callback runs first, then the event's listeners, then the derived class's hook.
  if (onComplete) onComplete();
  OnPopped.Invoke(f);
  if (f)
    OnShown();
  else
    OnHided();
}

void PopTransform::Pop(bool f) {
  if (f == _isPopped) return;
  _isPopped = f;
  _popTween.Kill();
  _popTween = engine::DoScale(GetTransform(), f ? _popScale : _initialScale, _popDuration).SetEase(_popEase);
}

void PopTransform::PopUp() {
  if (!_hasShownCached) return;
  double now = engine::Time::GameTime();
  // With a delay of 0.5, after a bounce at 10.0 a call at 10.3 is dropped and one at 10.5 plays.
  // Dropped calls do not restart the wait.
  if (now - _prevPopUpTime < _nextPopUpDelay) return;
  _prevPopUpTime = now;
  _popTween.Kill();
  // Settles on the initial scale, not the current one, so a bounce cut short at its peak does not
  // make the next one end larger.
  _popTween = TweenExtensions::DoPopUp(
      GetTransform(), {.duration = _popUpDuration, .percent = _popUpPercent, .targetScale = _initialScale});
}

}  // namespace game
