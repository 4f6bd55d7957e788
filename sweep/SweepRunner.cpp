/*
 * Runs a list of jobs on a pool of threads, hands each finished run's line to the caller and shows
 * progress on stderr. Each worker claims the next job from a shared counter, runs the simulator
 * without holding the lock, then takes the lock to report. One mutex guards the outcome, the
 * progress and the count of running workers. The calling thread meanwhile passes on the caller's
 * stop request and keeps the bar moving, and returns only after the workers are joined.
 */
#include "sweep/SweepRunner.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "sweep/RunLine.h"
#include "sweep/SimRun.h"
#include "sweep/SweepPlan.h"

namespace sweep {

namespace {

constexpr int kBarWidth = 30;

// Rounds before splitting, so 59.6 shows as 1:00 and not 0:60; 3725 shows as 1:02:05.
std::string Clock(double seconds) {
  const long long s = std::llround(seconds);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

// What the sweep has done so far, for the progress output.
struct Progress {
  // Has no lock of its own: while workers run, these are touched only under RunSweep's mutex.
  int total = 0, done = 0, stalled = 0, failed = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  void DrawBar() const {
    // 50 of 200 runs fill 7 of the 30 places (7.5 cut down). An empty sweep shows a full bar.
    const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '-');
    std::string left;
    // 50 of 200 runs done in 100 s leaves 150 at 2 s each, about 5:00. The elapsed time already
    // reflects runs going side by side.
    if (done > 0 && done < total) left = ", about " + Clock(Elapsed() / done * (total - done)) + " left";
    // \r returns to the start of the line and \033[K clears what a longer earlier text left
    // behind.
    std::fprintf(stderr, "\rsweep: [%s] %d/%d runs, %s%s; %d stalled, %d failed\033[K", bar.c_str(), done, total,
                 Clock(Elapsed()).c_str(), left.c_str(), stalled, failed);
    std::fflush(stderr);
  }
};

}  // namespace

std::vector<std::string> SimArguments(const SweepPlan& plan, const Job& job) {
  std::vector<std::string> args = plan.simFlags;
  args.push_back("--seed");
  args.push_back(std::to_string(job.seed));
  if (!plan.content.empty()) {
    args.push_back("--content");
    args.push_back(plan.content);
  }
  for (const std::string& set : plan.variants[static_cast<std::size_t>(job.variant)].sets) {
    args.push_back("--set");
    args.push_back(set);
  }
  return args;
}

SweepOutcome RunSweep(const SweepPlan& plan, const std::vector<Job>& jobs, const RunnerSettings& settings,
                      const std::function<bool(const std::string&)>& written) {
  SweepOutcome outcome;
  std::mutex mutex;
  std::condition_variable changed;
  Progress progress;
  progress.total = static_cast<int>(jobs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  int running = 0;

  auto worker = [&] {
    for (;;) {
      if (stop.load()) return;
      const std::size_t at = next.fetch_add(1);
      if (at >= jobs.size()) return;
      const Job& job = jobs[at];
      const SimRunResult result =
          RunSim(settings.simulator, SimArguments(plan, job), settings.work, settings.timeoutSeconds, stop);
      const bool wasStopped = result.ending == SimRunResult::Ending::Stopped;
      if (wasStopped) return;  // a run cut short by the stop is no result: no line
      const std::string line = MakeRunLine(plan, job, result);
      RunLine read;
      std::string ignored;
      // Status and finish time are read back from the line itself, so the counts match what a
      // summary will find in it.
      ParseRunLine(line, read, ignored);
      // From here on one worker at a time, so calls to `written` do not overlap. Lines are kept in
      // the order runs end, not in job order.
      std::lock_guard lock(mutex);
      if (!written(line)) stop = true;
      outcome.lines.push_back(line);
      ++progress.done;
      if (read.status == "stalled") ++progress.stalled;
      if (read.IsFailure()) ++progress.failed, ++outcome.failures;
      if (settings.progressBar) {
        progress.DrawBar();
      } else {
        std::string what = read.status;
        if (read.finishedAtSeconds) {
          char at[48];
          std::snprintf(at, sizeof at, " at %.1f game minutes", *read.finishedAtSeconds / 60);
          what += at;
        }
        std::fprintf(stderr, "sweep: %d/%d %s seed %u: %s (%.1f s)\n", progress.done, progress.total,
                     read.variant.c_str(), read.seed, what.c_str(), result.wallSeconds);
        std::fflush(stderr);
      }
      changed.notify_all();
    }
  };

  // At least one worker even with no jobs; it finds nothing to claim and returns.
  const int threads = std::max(1, std::min<int>(settings.jobs, static_cast<int>(jobs.size())));
  std::vector<std::thread> pool;
  {
    std::lock_guard lock(mutex);
    // Set before the threads exist, so the wait below cannot see 0 before they have begun.
    running = threads;
    if (settings.progressBar) progress.DrawBar();
  }
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      worker();
      std::lock_guard lock(mutex);
      --running;
      changed.notify_all();
    });
  {
    std::unique_lock lock(mutex);
    while (running > 0) {
      // Wakes at least every 250 ms even if no run ends, to look at the caller's stop flag and
      // redraw the clock.
      changed.wait_for(lock, std::chrono::milliseconds(250));
      // The runs under way see the stop within their next look at their child.
      if (settings.stop && settings.stop->load()) stop = true;
      if (settings.progressBar) progress.DrawBar();
    }
  }
  for (std::thread& t : pool) t.join();
  if (settings.progressBar) std::fprintf(stderr, "\n");
  // Compares the counts instead of the flag: a stop that comes after the last run has ended cut
  // nothing short.
  outcome.stopped = progress.done < progress.total;
  return outcome;
}

}  // namespace sweep
