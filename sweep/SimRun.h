#pragma once
// One simulator run as a child process: its own data folder and report in a work folder, its
// stderr kept for the line when it fails, stopped when it runs past its wall time or when the
// sweep is asked to stop. A process per run keeps a crash or a hang to that run alone.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sweep {

struct SimRunResult {
  enum class Ending {
    Exited,    ///< with `exitCode`
    Signaled,  ///< killed by `signal` (a crash)
    TimedOut,  ///< stopped by us after the wall time
    Stopped,   ///< stopped by us because the sweep was asked to stop
    NotStarted,
  };
  Ending ending = Ending::NotStarted;
  int exitCode = -1;
  int signal = 0;
  double wallSeconds = 0;
  std::optional<std::string> report;  ///< The report's text, when the run wrote one.
  std::string stderrTail;             ///< The last lines the run wrote on stderr.
};

/// Runs `program` with `args` (the work folder's data folder and report are appended as
/// --data-dir and --report) in a new folder under `work`, removed afterwards. `stop` is polled.
SimRunResult RunSim(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& work,
                    double timeoutSeconds, const std::atomic<bool>& stop);

/// Where the simulator is when --sim is not given: magicschool-sim beside this program, or in the
/// build tree's sim/ next to this program's folder. Empty when neither exists.
std::string FindSimulator();

}  // namespace sweep
