#pragma once
// The window's side of --record and --replay (engine/Services/InputRecording.h): the recording
// is opened and checked before the game reads its save, the replay is read and checked against
// this game and its content, and both are then plugged into the world the window runs.

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/Services/InputRecorder.h"
#include "engine/Services/InputReplay.h"

namespace app {

struct AppTape {
  std::unique_ptr<engine::InputRecorder> record;  ///< null without --record
  std::unique_ptr<engine::InputReplay> replay;    ///< null without --replay

  /// Before the session is made: opens --record's file (a regular file outside the data folder)
  /// and writes its header, or reads --replay's file, checks it and puts its starting save into
  /// the (empty) data folder; a replay also sets `session` to the recorded seed and SDK delay.
  /// Empty on success, else the message (exit status 2).
  std::string Open(const AppOptions& options, game::SessionOptions& session, const std::string& screenshot);
};

}  // namespace app
