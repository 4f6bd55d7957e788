#pragma once
// The simulator's side of --record and --replay (engine/Services/InputRecording.h): the
// recording's header from the command line, and the checks a recording passes before it replays.

#include <string>

#include "engine/Services/InputRecorder.h"
#include "engine/Services/InputReplay.h"
#include "sim/SimOptions.h"

namespace sim {

/// Reads --replay's file and checks it was made by this game on this content (unless
/// --replay-anyway); `run` gets the options the recorded run had (its seed, its SDK delay).
/// Empty on success, else the message (the run stops with status 2).
std::string OpenReplay(const SimOptions& options, engine::InputReplay& replay, SimOptions& run);

/// Before the first game: a replay puts the save it started from into the empty data folder; a
/// recording takes its output (opened and checked with the others) and writes its header. Empty
/// on success, else the message (status 2).
std::string StartTape(const SimOptions& options, const engine::InputReplay* replay, engine::OutputFile file,
                      engine::InputRecorder& recording);

}  // namespace sim
