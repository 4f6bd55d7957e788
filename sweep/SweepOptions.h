#pragma once
// Command line of the balance sweep:
//   magicschool-sweep --seeds LIST [--bot full|guidance] [--set Asset.Field=VALUE ...] [--variants FILE]
//                     [--restart-every M] [--minutes M] [--jobs N] [--shard K/N] --out FILE
//                     [--summary] [--chart FILE] [--sim PROGRAM] [--content DIR] [--timeout S]
//   magicschool-sweep --merge FILE... [--out FILE] [--chart FILE]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sweep {

struct SweepOptions {
  std::vector<std::uint32_t> seeds;  ///< --seeds: each run's seed, in order.
  std::string bot = "full";          ///< --bot: which bot plays every run.
  std::vector<std::string> sets;     ///< --set: overrides every run gets (before its variant's).
  std::string variantsFile;          ///< --variants: named lists of overrides; without it one variant, "base".
  double restartEvery = 0;           ///< --restart-every: handed to every run; 0: none.
  double minutes = 0;                ///< --minutes: each run's limit in game minutes; 0: the simulator's.
  int jobs = 0;                      ///< --jobs: runs at once; 0: one per core this process may use.
  int shard = 0, shards = 1;         ///< --shard K/N (K from 0): this process runs every N-th job from the K-th.
  std::string out;                   ///< --out: the runs' lines (JSON, one a line), written as they end.
  bool summary = false;              ///< --summary: the table per variant on stdout, and the chart.
  std::string chart;                 ///< --chart: the summary's SVG; default --out with .svg for .jsonl.
  std::vector<std::string> merge;    ///< --merge: lines of shards to join (then a summary).
  std::string sim;                   ///< --sim: the simulator; default magicschool-sim beside this program.
  std::string content;               ///< --content: handed to every run.
  double timeout = 1800;             ///< --timeout: wall seconds after which a run is stopped (a hang).
  bool help = false;
};

struct ParseResult {
  std::optional<SweepOptions> options;  ///< Set when the command line is valid.
  std::string error;                    ///< Why it is not, otherwise.
};

ParseResult ParseSweepOptions(const std::vector<std::string>& args);
std::string SweepUsage();

}  // namespace sweep
