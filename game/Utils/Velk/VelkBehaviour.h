#pragma once
// Base of the game's ordinary scene components, with DelayedAction.

#include <functional>

#include "engine/Core/Component.h"

namespace game {

class VelkBehaviour : public engine::Component {
 protected:
  /// Runs `action` after `delay` seconds of game time, on a later frame (never inside the call,
  /// even for 0). Owned by this component: nothing runs if its object is deactivated or destroyed
  /// first. Each call is independent.
  void DelayedAction(std::function<void()> action, float delay);

 private:
  engine::Routine DelayedActionRoutine(std::function<void()> action, float delay);
};

/// The same base for components whose designer fields need richer loading (maps, interfaces).
class VelkSerializedBehaviour : public VelkBehaviour {};

}  // namespace game
