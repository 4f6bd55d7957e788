#pragma once
// Command line of the desktop game: the flags every host shares (game::ParseSessionFlag) and its
// own.
//   magicschool [--data-dir DIR] [--content DIR] [--seed N] [--sdk-delay S] [--windowed | --fullscreen]
//               [--bot [full|guidance] | --joystick X,Y [--joystick-seconds T]] [--gamepad-mappings FILE]
//               [--screenshot FILE.png [--seconds S] [--screenshot-on levelup|faculty|panel] [--draw-every N]]
//               [--help]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "bot/Bot.h"
#include "game/GameSession.h"

namespace app {

/// A moment a screenshot run may wait for: one of the game's windows fully open.
enum class ScreenshotMoment { End, LevelUp, Faculty, Panel };

struct AppOptions {
  /// --data-dir (empty: the user's preference folder for the game), --content, --seed, --sdk-delay.
  game::SessionOptions session;
  std::string screenshot;  ///< When set: run `seconds` of game time, write the last frame here, exit.
  /// Screenshot runs: write the frame at which this window has been open for kMomentSettle
  /// seconds (its fade or slide done) instead of the last one; a run whose window never opens
  /// within `seconds` fails. End (the default): the last frame.
  ScreenshotMoment moment = ScreenshotMoment::End;
  double seconds =
      5.0;  ///< Game seconds a screenshot run lasts (fixed 1/60 s frames), default 5; at most kMaxRunMinutes.
  /// Screenshot runs: draw one frame in this many (the game still steps every 1/60 s frame, and
  /// the frame written is always drawn), so a long run spends its time playing, not drawing.
  /// Default 1: every frame.
  int drawEvery = 1;
  /// The stick held at this push (x sideways, y forward) for the first `joystickSeconds` of game
  /// time, as a player would (a scripted walk; in a window run the player's own input comes
  /// after it); none: the stick is the player's.
  std::optional<glm::vec2> joystick;
  double joystickSeconds = 3.0;  ///< Default 3.
  bool fullscreen = false;       ///< Start fullscreen (F11 toggles either way).
  bool windowModeGiven = false;  ///< --fullscreen or --windowed was given: it wins over the settings for this run.
  std::string gamepadMappings;   ///< --gamepad-mappings: an SDL game controller mapping file to add.
  bool bot = false;              ///< The bot plays (bot/Bot.h), for a person to watch; not with --joystick.
  std::string record;            ///< When set: the run's input is recorded here as it goes (docs/replay.md).
  std::string replay;            ///< When set: this recording plays back (no bot, its seed, its frame times).
  bool replayAnyway = false;     ///< Replay a recording of another version or other content all the same.
  bot::BotKind botKind = bot::BotKind::Full;  ///< --bot full (also plain --bot) or --bot guidance.
  /// --watch: content edits are applied while the game runs (game/LiveContent.h); a broken one
  /// is shown on the screen.
  bool watch = false;
  bool help = false;
};

struct AppParseResult {
  std::optional<AppOptions> options;  ///< Set when the command line is valid.
  std::string error;                  ///< Why it is not, otherwise.
};

AppParseResult ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();

}  // namespace app
