#pragma once
// Runs a sweep's jobs, as many at once as asked, each in its own simulator process, and hands
// each run's line on as soon as it ends (so a sweep cut short keeps every run it finished).
// Progress goes to stderr: a bar redrawn in place on a terminal, a line per run on a pipe.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sweep {

struct Job;
struct SweepPlan;

struct RunnerSettings {
  std::string simulator;            ///< The program to run.
  std::filesystem::path work;       ///< A folder for the runs' data folders and reports.
  int jobs = 1;                     ///< Runs at once.
  double timeoutSeconds = 1800;     ///< Wall time after which a run is stopped.
  bool progressBar = false;         ///< Redraw a bar (a terminal); otherwise a line per run.
  const std::atomic<bool>* stop{};  ///< When it becomes true, runs under way are stopped and no more start.
};

struct SweepOutcome {
  std::vector<std::string> lines;  ///< In the order the runs ended.
  int failures = 0;                ///< Runs that failed, crashed or timed out.
  bool stopped = false;            ///< The sweep was stopped before all its runs ended.
};

/// The simulator's command line for `job`, without its data folder and report.
std::vector<std::string> SimArguments(const SweepPlan& plan, const Job& job);

/// `written` is called with each line (one at a time, from the worker that ran it); false stops
/// the sweep (an output that cannot be written).
SweepOutcome RunSweep(const SweepPlan& plan, const std::vector<Job>& jobs, const RunnerSettings& settings,
                      const std::function<bool(const std::string&)>& written);

}  // namespace sweep
