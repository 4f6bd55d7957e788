// magicschool-sweep: the bot over many seeds and variants, on every core, or one shard of it on
// a cluster. See SweepOptions.h for the command line.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sweep/RunLine.h"
#include "sweep/SimRun.h"
#include "sweep/SweepOptions.h"
#include "sweep/SweepPlan.h"
#include "sweep/SweepRunner.h"
#include "sweep/SweepSummary.h"

namespace {

// Statuses a calling script can tell apart: 1 when the work could not be carried out, 2 when the
// options or files given were refused, 4 when the sweep went through but some runs failed. A sweep
// ended by a signal returns 128 plus its number instead.
constexpr int kExitCannotRun = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRunsFailed = 4;
constexpr int kSimUsage = 2;                  // the simulator's status for a refused command line
constexpr double kCheckTimeoutSeconds = 300;  // a boot with no play

std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};

// A signal handler may do very little, so this only stores two atomics. The number is stored
// before the flag, so code that sees g_stop set also finds the signal that set it.
extern "C" void OnStopSignal(int signal) {
  g_signal = signal;
  g_stop = true;
}

// Hands the status back so that a caller can report and leave in one return statement.
int Fail(const std::string& why, int status) {
  std::fprintf(stderr, "magicschool-sweep: %s\n", why.c_str());
  return status;
}

// The cores this process may run on (a cluster's task may be given fewer than the machine has).
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call fails when the kernel's CPU mask is larger than cpu_set_t; the count of cores online
  // then stands in, and one core if that is unknown too.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

// 17 significant digits are enough for a double to be read back unchanged: 0.1 goes out as
// 0.10000000000000001 and parses to the same value.
std::string NumberText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// An output file, made or emptied before the runs, so that a path that cannot be written is told
// before an hour of runs. Lines go out whole, one write each.
class LineFile {
 public:
  ~LineFile() {
    if (_fd >= 0) ::close(_fd);
  }
  bool Open(const std::string& path, std::string& error) {
    struct stat st {};
    // lstat looks at a link itself, not its target, so links are refused along with folders,
    // devices and pipes; opening a pipe could also wait for a reader. A path that does not exist
    // yet fails the call and goes on to be created.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = "cannot write '" + path + "': not a regular file";
      return false;
    }
    // O_CLOEXEC keeps the descriptor from staying open in the simulator processes started later.
    // O_NOFOLLOW makes open itself refuse a link, should one appear after the check above.
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (_fd < 0) error = "cannot write '" + path + "': " + std::strerror(errno);
    return _fd >= 0;
  }
  bool Write(const std::string& text) {
    std::size_t done = 0;
    // write may take only part of the text, so the rest is sent again from where it stopped. The
    // stop signals can interrupt it as well; trying again then finishes the line under way instead
    // of leaving half of it in the file.
    while (done < text.size()) {
      const ssize_t n = ::write(_fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int _fd = -1;
};

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  LineFile file;
  if (!file.Open(path, error)) return false;
  if (file.Write(text)) return true;
  error = "cannot write '" + path + "': " + std::strerror(errno);
  return false;
}

// Adds to `lines`, so several files can be gathered in one vector. Empty lines are passed over but
// still counted, so an error such as "a.jsonl:3: ..." names the line an editor shows.
bool ReadLines(const std::string& path, std::vector<sweep::RunLine>& lines, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "'";
    return false;
  }
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty()) continue;
    sweep::RunLine line;
    std::string why;
    if (!sweep::ParseRunLine(text, line, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    lines.push_back(std::move(line));
  }
  return true;
}

// "runs.jsonl" gives "runs.svg", while a name with another ending keeps it: "runs.txt" gives
// "runs.txt.svg".
std::string DefaultChart(const std::string& out) {
  const std::string suffix = ".jsonl";
  if (out.size() > suffix.size() && out.compare(out.size() - suffix.size(), suffix.size(), suffix) == 0)
    return out.substr(0, out.size() - suffix.size()) + ".svg";
  return out + ".svg";
}

// The table on stdout and the chart to its file; the exit status.
int Summarise(std::vector<sweep::RunLine>& lines, const std::string& chart) {
  int missing = 0;
  std::string error;
  if (!sweep::JoinLines(lines, missing, error)) return Fail(error, kExitUsage);
  // Only a warning: a partial set of lines still gets its table and chart, and the status stays 0.
  if (missing > 0)
    std::fprintf(stderr, "magicschool-sweep: %d of the sweep's %d runs have no line (a shard not run or cut short)\n",
                 missing, lines.empty() ? 0 : lines.front().jobs);
  std::fputs(sweep::SummaryTable(lines).c_str(), stdout);
  // The table is out before the chart is tried, so a chart that cannot be written does not cost
  // the user the table.
  std::fflush(stdout);
  if (!chart.empty() && !WriteWhole(chart, sweep::SummaryChart(lines), error)) return Fail(error, kExitCannotRun);
  return 0;
}

int Merge(const sweep::SweepOptions& o) {
  std::vector<sweep::RunLine> lines;
  std::string error;
  for (const std::string& file : o.merge)
    if (!ReadLines(file, lines, error)) return Fail(error, kExitUsage);
  // A chart named by the user wins, then one named after --out; with neither, no chart is made.
  const std::string chart = !o.chart.empty() ? o.chart : o.out.empty() ? std::string() : DefaultChart(o.out);
  int missing = 0;
  // Joined here already, so that --out gets the lines in job order and is not touched when they do
  // not belong together. Inputs have been read in full by then, so emptying --out cannot cut short
  // the reading of a file that is also an input.
  if (!sweep::JoinLines(lines, missing, error)) return Fail(error, kExitUsage);
  if (!o.out.empty()) {
    std::string all;
    for (const sweep::RunLine& l : lines) all += l.text + "\n";
    if (!WriteWhole(o.out, all, error)) return Fail(error, kExitUsage);
  }
  return Summarise(lines, chart);
}

// Boots the game once per variant with its overrides and no play, so that a refused override is
// told (status 2) before any run starts rather than on every line.
int CheckVariants(const sweep::SweepPlan& plan, const std::string& simulator, const std::filesystem::path& work) {
  for (const sweep::Variant& v : plan.variants) {
    std::vector<std::string> args{"--minutes", "0", "--quiet"};
    if (!plan.content.empty()) args.insert(args.end(), {"--content", plan.content});
    for (const std::string& set : v.sets) args.insert(args.end(), {"--set", set});
    const sweep::SimRunResult r = sweep::RunSim(simulator, args, work, kCheckTimeoutSeconds, g_stop);
    // Only an exit with status 0 passes; any other ending is reported with what the simulator last
    // wrote to stderr, and the variants after it are not tried.
    if (r.ending == sweep::SimRunResult::Ending::Exited && r.exitCode == 0) continue;
    const std::string told = r.stderrTail.empty() ? std::string("no message") : r.stderrTail;
    if (r.ending == sweep::SimRunResult::Ending::Exited && r.exitCode == kSimUsage)
      return Fail("variant '" + v.name + "': " + told, kExitUsage);
    return Fail("variant '" + v.name + "': the simulator '" + simulator + "' cannot run a game: " + told,
                kExitCannotRun);
  }
  return 0;
}

int Sweep(const sweep::SweepOptions& o) {
  sweep::SweepPlan plan;
  plan.seeds = o.seeds;
  std::string error;
  if (o.variantsFile.empty()) {
    plan.variants.push_back({"base", {}});
  } else if (!sweep::LoadVariants(o.variantsFile, plan.variants, error)) {
    return Fail(error, kExitUsage);
  }
  // Puts the command line's overrides ahead of each variant's own, and they are passed on in that
  // order: a=1 from the command line and b=2 from the variant become --set a=1 --set b=2.
  for (sweep::Variant& v : plan.variants) v.sets.insert(v.sets.begin(), o.sets.begin(), o.sets.end());
  plan.simFlags = {"--quiet", "--report-samples", "--until-finish", "--bot", o.bot};
  if (o.minutes > 0) plan.simFlags.insert(plan.simFlags.end(), {"--minutes", NumberText(o.minutes)});
  if (o.restartEvery > 0) plan.simFlags.insert(plan.simFlags.end(), {"--restart-every", NumberText(o.restartEvery)});
  plan.content = o.content;
  // Taken once seeds, variants, flags and content are all in place; anything set later would not
  // be part of it. The shard numbers go to Shard alone and are not stored in the plan.
  plan.fingerprint = sweep::PlanFingerprint(plan);
  const std::vector<sweep::Job> jobs = plan.Shard(o.shard, o.shards);

  const std::string simulator = o.sim.empty() ? sweep::FindSimulator() : o.sim;
  if (simulator.empty() || ::access(simulator.c_str(), X_OK) != 0)
    return Fail(simulator.empty() ? "magicschool-sim is not beside this program; give it with --sim"
                                  : "cannot run the simulator '" + simulator + "'",
                kExitCannotRun);
  const std::string chart = o.summary ? (o.chart.empty() ? DefaultChart(o.out) : o.chart) : std::string();
  // Writing the chart empties its file first, so sharing a name would wipe out the lines of the
  // runs.
  if (!chart.empty() && chart == o.out) return Fail("--chart and --out name one file", kExitUsage);
  LineFile out;
  if (!out.Open(o.out, error)) return Fail(error, kExitUsage);

  std::error_code ec;
  // Without a usable temporary folder the path is empty, and the work folder is made in the
  // current directory.
  std::string folder = (std::filesystem::temp_directory_path(ec) / "magicschool-sweep-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so the real name is only known after this call.
  if (!::mkdtemp(folder.data())) return Fail("cannot make a work folder: " + std::string(std::strerror(errno)), 1);
  const std::filesystem::path work = folder;
  // Its destructor clears the work folder on every return below. The error code form of remove_all
  // reports a failure without throwing, which a destructor must not do.
  struct RemoveWork {
    std::filesystem::path path;
    ~RemoveWork() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removeWork{work};

  if (int status = CheckVariants(plan, simulator, work); status != 0) return status;

  sweep::RunnerSettings settings;
  settings.simulator = simulator;
  settings.work = work;
  settings.jobs = o.jobs > 0 ? o.jobs : UsableCores();
  settings.timeoutSeconds = o.timeout;
  settings.progressBar = ::isatty(::fileno(stderr)) != 0;
  settings.stop = &g_stop;
  bool writeFailed = false;
  // RunSweep makes these calls one at a time, so neither the file nor the flag needs a lock.
  // Returning false ends the sweep early, and the flag tells that ending from a stop by signal.
  const sweep::SweepOutcome outcome = sweep::RunSweep(plan, jobs, settings, [&](const std::string& line) {
    if (out.Write(line + "\n")) return true;
    writeFailed = true;
    return false;
  });
  if (writeFailed) return Fail("cannot write --out '" + o.out + "': " + std::strerror(errno), kExitCannotRun);
  // The shell's convention for a program ended by a signal: 130 for SIGINT (2), 143 for SIGTERM
  // (15). No summary is made, but the lines written so far stay in the file.
  if (g_stop) return Fail("stopped by a signal; the runs that ended are in '" + o.out + "'", 128 + g_signal.load());
  if (o.summary) {
    std::vector<sweep::RunLine> lines;
    for (const std::string& text : outcome.lines) {
      sweep::RunLine line;
      // A line that does not parse is left out and so counts among the missing runs in Summarise.
      // In a sharded sweep the other shards' jobs count there too.
      if (sweep::ParseRunLine(text, line, error)) lines.push_back(std::move(line));
    }
    if (int status = Summarise(lines, chart); status != 0) return status;
  }
  return outcome.failures > 0 ? kExitRunsFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const sweep::ParseResult parsed = sweep::ParseSweepOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "magicschool-sweep: %s\n\n%s", parsed.error.c_str(), sweep::SweepUsage().c_str());
    return kExitUsage;
  }
  const sweep::SweepOptions& o = *parsed.options;
  if (o.help) {
    std::fputs(sweep::SweepUsage().c_str(), stdout);
    return 0;
  }
  // Zeroed flags mean no SA_RESTART, so a blocking call returns with EINTR when a stop signal
  // arrives instead of carrying on by itself.
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGINT, &stop, nullptr);
  ::sigaction(SIGTERM, &stop, nullptr);
  return o.merge.empty() ? Sweep(o) : Merge(o);
}
