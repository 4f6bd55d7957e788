/*
 * The callback is moved into a coroutine started on this component, and an empty one is skipped
 * after the wait.
 */
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

void VelkBehaviour::DelayedAction(std::function<void()> action, float delay) {
  StartCoroutine(DelayedActionRoutine(std::move(action), delay));
}

engine::Routine VelkBehaviour::DelayedActionRoutine(std::function<void()> action, float delay) {
  co_await engine::WaitSeconds(delay);
  if (action) action();
}

}  // namespace game
