#pragma once
// Command line of the headless simulator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SimOptions {
  std::string dataDir;        ///< Persistent folder (the save and analytics.jsonl live here).
  std::string contentDir;     ///< Content root; empty: the one the build was made from.
  double minutes = 1.0;       ///< Game minutes to run.
  std::uint32_t seed = 1;     ///< Seed of every random source.
  float sdkDelay = 0.0f;      ///< Seconds the stand-in SDKs take to become ready.
  bool quiet = false;         ///< Only warnings and errors on the console.
  bool help = false;
};

struct ParseResult {
  std::optional<SimOptions> options;  ///< Set when the command line is valid.
  std::string error;                  ///< Why it is not, otherwise.
};

ParseResult ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace sim
