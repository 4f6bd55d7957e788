#pragma once
// Runs the game headless: a game::GameSession stepped with a fixed 1/60 s frame until the asked
// game time has passed; on the options' schedule the game is quit or killed and a new session
// goes on from the save on disk. The run ends with a save, as a closed window does.

#include "sim/SimOptions.h"

namespace sim {

/// Returns the process exit code: 0 after a full run; 1 when the game cannot start or its
/// content fails to load (the build list, the boot or level scene, an asset or a template they
/// name); 2 when an output cannot be written (checked before the run); 3 when the bot stalled;
/// 5 when another game holds the data folder; 6 when an output failed at the end. The message
/// is on stderr.
int RunSimulation(const SimOptions& options);

}  // namespace sim
