#pragma once
// Runs the game headless: loads the content, opens the boot scene and steps the world with a
// fixed 1/60 s frame until the asked game time has passed.

#include "sim/SimOptions.h"

namespace sim {

/// Returns the process exit code: 0 after a full run, 1 when the content cannot be loaded.
int RunSimulation(const SimOptions& options);

}  // namespace sim
