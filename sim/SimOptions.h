#pragma once
// Command line of the headless simulator: the flags every host shares (game::ParseSessionFlag)
// and its own.

#include <optional>
#include <string>
#include <vector>

#include "game/GameSession.h"

namespace sim {

struct SimOptions {
  game::SessionOptions session;  ///< --data-dir (required here), --content, --seed, --sdk-delay.
  double minutes = 1.0;          ///< Game minutes to run, 0 to game::kMaxRunMinutes. Default 1.
  bool quiet = false;            ///< Only warnings and errors on the console.
  bool help = false;
};

struct ParseResult {
  std::optional<SimOptions> options;  ///< Set when the command line is valid.
  std::string error;                  ///< Why it is not, otherwise.
};

ParseResult ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace sim
