#pragma once
// How the game's windows (the faculty choice, the level-up) appear and go: hidden at once on
// creation; faded in after a delay, taking presses and blocking touches from the moment the fade
// starts; faded out, taking no presses from the moment it is asked to hide.

#include "engine/Tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace game::WindowFade {

inline constexpr float kDuration = 0.25f;  ///< Seconds of the fade in and of the fade out.

/// Transparent, not interactable, not blocking touches.
void HideAtOnce(engine::CanvasGroup& group);
/// Kills `tween` and fades the window in after `delay` seconds (into `tween`).
void Show(engine::CanvasGroup& group, engine::Tween& tween, float delay);
/// Kills `tween`, stops presses now and fades the window out (into `tween`).
void Hide(engine::CanvasGroup& group, engine::Tween& tween);

}  // namespace game::WindowFade
