/*
 * Switches a window's alpha and input together, with the caller owning the one tween that Show and
 * Hide share.
 */
#include "game/UI/WindowFade.h"

#include "engine/Core/Object.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/UiTweens.h"

namespace game::WindowFade {

void HideAtOnce(engine::CanvasGroup& group) {
  group.SetAlpha(0);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
}

void Show(engine::CanvasGroup& group, engine::Tween& tween, float delay) {
  tween.Kill();
  // The callback runs after the delay, when the group may be gone, so it holds a weak reference.
  const engine::Ref<engine::CanvasGroup> ref(&group);
  tween = engine::DoFade(group, 1.0f, kDuration).SetDelay(delay).OnStart([ref] {
    if (auto* g = ref.Get()) {
      g->SetInteractable(true);
      g->SetBlocksRaycasts(true);
    }
  });
}

void Hide(engine::CanvasGroup& group, engine::Tween& tween) {
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  // Also cancels a Show still in its delay, whose start would turn input back on.
  tween.Kill();
  tween = engine::DoFade(group, 0.0f, kDuration);
}

}  // namespace game::WindowFade
