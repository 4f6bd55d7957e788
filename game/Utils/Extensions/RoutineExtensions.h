#pragma once
// Waits that routines may share instead of making their own.

#include "engine/Core/Routine.h"

namespace game {

class RoutineExtensions {
 public:
  RoutineExtensions() = delete;

  /// One end-of-frame wait for every routine: `co_await RoutineExtensions::WaitForEndOfFrame();`
  static const engine::EndOfFrame& WaitForEndOfFrame() {
    static const engine::EndOfFrame wait;
    return wait;
  }
};

}  // namespace game
