/*
 * Registers the clip event once at Awake; without an Animator, only direct calls raise OnFinished.
 */
#include "game/Level/Activities/ConverterAnimationsListener.h"

#include "engine/Services/Animator.h"

namespace game {

void ConverterAnimationsListener::Awake() {
  if (auto* animator = GetComponent<engine::Animator>())
    animator->AddEventListener("OnFinishedCall", this, [this] { OnFinishedCall(); });
}

}  // namespace game
