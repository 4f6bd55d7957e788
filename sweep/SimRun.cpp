/*
 * Runs a program as a child process in a fresh folder, watches it until it exits, overruns its
 * time or is told to stop, and returns how it ended with its report and last stderr lines. RunSim
 * holds the whole life of a run: the folder is made first, the child writes into it, and both
 * files are read before it is deleted. It keeps no state between calls, so the sweep's worker
 * threads can each be inside it at once. FindSimulator looks for a program to hand to it.
 */
#include "sweep/SimRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sweep {

namespace {

constexpr std::size_t kTailLines = 5;
constexpr std::size_t kTailBytes = 4096;
// Longest pause between two looks at a running child: short runs end close to their time, long
// ones cost nothing.
constexpr auto kLongestPoll = std::chrono::milliseconds(50);

// A file that cannot be opened gives nullopt and an empty one an empty string, so the two stay
// apart for the caller.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Trailing newlines go first so they do not count as lines; the walk back then stops at the fifth
// newline. Of seven lines a to g it stops between b and c and keeps c to g.
std::string Tail(const std::string& text) {
  std::string tail = text.size() > kTailBytes ? text.substr(text.size() - kTailBytes) : text;
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  std::size_t at = tail.size(), lines = 0;
  while (at > 0 && lines < kTailLines)
    if (tail[--at] == '\n') ++lines;
  if (lines == kTailLines) tail = tail.substr(at + 1);
  return tail;
}

std::filesystem::path OwnFolder() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

std::string FindSimulator() {
  const std::filesystem::path own = OwnFolder();
  if (own.empty()) return {};
  for (const std::filesystem::path& candidate :
       {own / "magicschool-sim", own.parent_path() / "sim" / "magicschool-sim"})
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  return {};
}

SimRunResult RunSim(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& work,
                    double timeoutSeconds, const std::atomic<bool>& stop) {
  SimRunResult result;
  std::string folderTemplate = (work / "run-XXXXXX").string();
  if (!::mkdtemp(folderTemplate.data())) {
    result.stderrTail = "cannot make a run folder in '" + work.string() + "'";
    return result;
  }
  // mkdtemp has replaced the X's in place, so the template now names the new folder.
  const std::filesystem::path folder = folderTemplate;
  const std::filesystem::path report = folder / "report.json", errors = folder / "stderr.txt";

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  for (const std::string& a :
       {std::string("--data-dir"), (folder / "data").string(), std::string("--report"), report.string()})
    argv.push_back(a);
  // These pointers lead into argv's own strings, so argv must not change from here until the
  // spawn.
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &files, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    result.stderrTail = "cannot start '" + program + "': " + std::strerror(spawned);
    std::filesystem::remove_all(folder);
    return result;
  }

  int status = 0;
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    // Asked before the clock, so a child that has already ended is not told as timed out.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > timeoutSeconds || stop.load()) {
      result.ending = stop.load() ? SimRunResult::Ending::Stopped : SimRunResult::Ending::TimedOut;
      ::kill(pid, SIGKILL);
      // Reaping the killed child leaves no zombie, and it has stopped writing before its files are
      // read.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::milliseconds>(pause * 2, kLongestPoll);
  }
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Still NotStarted here means we did not kill the child, so its status decides. After our own
  // SIGKILL this is skipped, or a timeout would be told as a crash.
  if (result.ending == SimRunResult::Ending::NotStarted) {
    if (WIFEXITED(status)) {
      result.ending = SimRunResult::Ending::Exited;
      result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      result.ending = SimRunResult::Ending::Signaled;
      result.signal = WTERMSIG(status);
    }
  }
  result.report = ReadWhole(report);
  if (std::optional<std::string> text = ReadWhole(errors)) result.stderrTail = Tail(*text);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}

}  // namespace sweep
