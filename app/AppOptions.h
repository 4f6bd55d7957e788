#pragma once
// Command line of the desktop game:
//   magicschool [--data-dir DIR] [--content DIR] [--seed N] [--windowed | --fullscreen]
//               [--screenshot FILE.png [--seconds S]] [--help]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
  std::string dataDir;      ///< Persistent folder; empty: the user's preference folder for the game.
  std::string contentDir;   ///< Content root; empty: the one the build was made from.
  std::string screenshot;   ///< When set: run `seconds` of game time, write the last frame here, exit.
  double seconds = 5.0;     ///< Game seconds a screenshot run lasts (fixed 1/60 s frames), default 5.
  std::uint32_t seed = 1;   ///< Seed of every random source.
  bool fullscreen = false;  ///< Start fullscreen (F11 toggles either way).
  bool help = false;
};

struct AppParseResult {
  std::optional<AppOptions> options;  ///< Set when the command line is valid.
  std::string error;                  ///< Why it is not, otherwise.
};

AppParseResult ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();

}  // namespace app
