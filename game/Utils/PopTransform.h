#pragma once
// Shows and hides its object with a pop (or by switching it on and off), swells it while popped,
// and bounces it for attention. Needs nothing next to it; raises OnPopped(shown) when a show or
// hide has finished. One animation at a time: every show, hide, pop or bounce kills the last.
// HUD pieces derive from it and hook the show and hide steps.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"

namespace game {

class PopTransform : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Shows (true) or hides (false); nothing when already in that state (onComplete is not
  /// called). Pops over `duration` seconds unless `instantly` or switching the object's activity.
  void Show(bool f, bool instantly = false, std::function<void()> onComplete = {}, float duration = 0.3f);
  /// Grows to `_popScale` (true) or back to `_initialScale` (false).
  void Pop(bool f);
  /// The attention bounce; at most once per `_nextPopUpDelay` seconds of game time, never while hidden.
  void PopUp();

  /// Raised when a show (true) or a hide (false) has finished.
  engine::Event<bool> OnPopped;

  const glm::vec3& GetInitialScale() const { return _initialScale; }
  /// The local scale while shown, zero while hidden.
  glm::vec3 GetCurrentScale() const;
  bool IsShown() const { return _hasShownCached; }

 protected:
  void Awake() override;

  // The steps a derived widget hooks, in call order around a show or hide.
  virtual void OnShown() {}
  virtual void OnBeforeShow() {}
  virtual void OnBeforeHide() {}
  virtual void OnHided() {}

 private:
  void Finish(bool f, const std::function<void()>& onComplete);

  bool _hasShown = true;                          ///< Shown when the scene starts; false starts at scale 0.
  glm::vec3 _initialScale{1.0f};                  ///< The scale when shown, default (1, 1, 1).
  bool _changeObjectActivity = false;             ///< Show and hide by (de)activating the object instead of scaling.
  glm::vec3 _popScale{1.25f};                     ///< Scale while popped by Pop(true), default 1.25.
  float _popDuration = 0.25f;                     ///< Seconds of Pop, default 0.25.
  engine::Ease _popEase = engine::Ease::OutQuad;  ///< Easing of Pop, default OutQuad (the tweens' default).
  float _nextPopUpDelay = 0.5f;                   ///< Least game seconds between two bounces, default 0.5.
  float _popUpPercent = 1.2f;                     ///< Overshoot of the bounce, default 1.2.
  float _popUpDuration = 0.3f;                    ///< Seconds of the bounce, default 0.3.

  bool _hasShownCached = true;
  engine::Tween _popTween;
  // Game time of the last bounce; far in the past so the first bounce of a level always plays.
  double _prevPopUpTime = -1.0e9;
  bool _isPopped = false;
};

}  // namespace game
