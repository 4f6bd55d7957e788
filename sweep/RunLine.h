#pragma once
// A sweep's output: one JSON line per run, written as the run ends,
//   {"plan": "…", "job": 7, "jobs": 200, "variant": "base", "seed": 8, "sets": [...],
//    "status": "finished", "exit_code": 0, "signal": null, "wall_seconds": 19.4, "error": null,
//    "report": {the simulator's report, with its money samples}}
// and what a summary reads back from it. The status is finished, unfinished (the run's minutes
// ran out), stalled (the bot made no progress for ten game minutes), failed (the simulator
// stopped with an error; `error` holds its last lines), crashed (killed by a signal) or timeout.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

struct Job;
struct SimRunResult;
struct SweepPlan;

struct RunLine {
  struct Ledger {
    long long start = 0, paidIntoPiles = 0, collected = 0, spent = 0, inPiles = 0, balance = 0, rewards = 0,
              lostToKill = 0, lostToKillInPiles = 0;
    /// start + collected − spent − lostToKill = balance, and paidIntoPiles = collected + inPiles +
    /// lostToKillInPiles: the report's money adds up.
    bool Holds() const;
  };

  std::string text;  ///< The line as written (without its newline).
  std::string plan;
  int job = 0, jobs = 0;
  std::string variant;
  std::uint32_t seed = 0;
  std::string status;
  bool hasReport = false;
  // From the report, when there is one.
  double gameSeconds = 0;
  std::optional<double> finishedAtSeconds;
  int purchases = 0;
  int restarts = 0;
  Ledger ledger;
  std::vector<std::pair<double, long long>> money;  ///< (game seconds, balance), in time order.

  /// A run that ended with no report of its own (failed, crashed, timeout).
  bool IsFailure() const { return status == "failed" || status == "crashed" || status == "timeout"; }
};

/// The line for one run (without a newline).
std::string MakeRunLine(const SweepPlan& plan, const Job& job, const SimRunResult& result);
/// Reads a line back; false with `error` when it is not a sweep's line.
bool ParseRunLine(const std::string& text, RunLine& line, std::string& error);

}  // namespace sweep
