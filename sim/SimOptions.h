#pragma once
// Command line of the headless simulator: the flags every host shares (game::ParseSessionFlag)
// and its own.
//   magicschool-sim --data-dir DIR [--minutes M] [--seed N] [--bot [full|guidance]] [--until-finish]
//                   [--restart-every M] [--kill-every M] [--report FILE] [--chart FILE] [--quiet]
//                   [--content DIR] [--sdk-delay S] [--watch] [--record FILE | --replay FILE [--replay-anyway]]
//                   [--set Asset.Field=VALUE ...] [--report-samples]

#include <optional>
#include <string>
#include <vector>

#include "bot/Bot.h"
#include "engine/Content/ContentOverrides.h"
#include "game/GameSession.h"

namespace sim {

struct SimOptions {
  game::SessionOptions session;  ///< --data-dir (required here), --content, --seed, --sdk-delay.
  /// Game minutes to run, 0 to game::kMaxRunMinutes. Default 1, or 180 with --until-finish.
  double minutes = 1.0;
  bool bot = false;                           ///< The bot plays (bot/Bot.h); otherwise nobody touches the stick.
  bot::BotKind botKind = bot::BotKind::Full;  ///< Which bot: --bot full (also plain --bot) or --bot guidance.
  bool untilFinish = false;                   ///< Stop once the finishing plate has been bought (or at `minutes`).
  /// Game minutes between two quits and restarts of the game (its save written, as a closed
  /// window writes it); 0: never. At a frame the seed picks within each interval. 0.01 and up.
  double restartEvery = 0;
  /// The same, but the game is killed: nothing written at the end, the next game starts from what
  /// the disk holds. 0: never. Its frames are picked apart from the restarts'.
  double killEvery = 0;
  std::string report;         ///< When set: the run's report (JSON) is written here.
  std::string chart;          ///< When set: the run's chart (SVG) is written here.
  bool quiet = false;         ///< Only warnings and errors on the console, no progress line.
  bool watch = false;         ///< Content edits are applied as the run goes on (game/LiveContent.h).
  std::string record;         ///< When set: the run's input is recorded here as it goes (docs/replay.md).
  std::string replay;         ///< When set: the run plays this recording back instead (no bot, its seed).
  bool replayAnyway = false;  ///< Replay even when the recording was made by another version or content.
  /// --set: data asset fields changed for this run (every game of it), checked by the fields' own
  /// reads when the first game boots; the report lists them.
  engine::ContentOverrides overrides;
  bool reportSamples = false;  ///< The report lists the money and player level every 10 game seconds.
  bool help = false;
};

struct ParseResult {
  std::optional<SimOptions> options;  ///< Set when the command line is valid.
  std::string error;                  ///< Why it is not, otherwise.
};

ParseResult ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace sim
