// The simulator with --watch, run as a designer runs it: content edited by hand (written to a
// temporary file and renamed over the original, as editors save) while the game plays on.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kSim = MAGICSCHOOL_SIM_BINARY;

using tests::ReadAll;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A simulator run in the background on a copy of the shipped content, its output in files.
struct WatchedRun : tests::TempFolder {
  pid_t pid = -1;

  WatchedRun() : tests::TempFolder("watch") {
    fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
    pid = ::fork();
    if (pid == 0) {
      std::freopen((root / "out.txt").c_str(), "w", stdout);
      std::freopen((root / "err.txt").c_str(), "w", stderr);
      // Long enough to outlast the test, which ends it.
      ::execl(kSim, kSim, "--data-dir", (root / "data").c_str(), "--content", (root / "content").c_str(), "--watch",
              "--minutes", "100000", static_cast<char*>(nullptr));
      std::_Exit(127);
    }
  }
  ~WatchedRun() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  std::string Out() const { return ReadAll(root / "out.txt"); }
  std::string Errors() const { return ReadAll(root / "err.txt"); }
  bool IsRunning() const { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

  // Waits up to five seconds for `text` to appear `times` times in stdout (or stderr).
  bool WaitFor(const std::string& text, int times = 1, bool onErrors = false) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (Count(onErrors ? Errors() : Out(), text) >= times) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // An editor's save: the whole file written beside it, then renamed over it.
  void Edit(const std::string& file, const std::string& pattern, const std::string& with) const {
    const fs::path path = root / "content" / file;
    const std::string text = ReadAll(path);
    const std::string edited = std::regex_replace(text, std::regex(pattern), with);
    ASSERT_NE(edited, text) << pattern;
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".swp");
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << edited;
    fs::rename(temporary, path);
  }
};

TEST(SimWatch, APriceEditReachesThePlateAndABrokenEditIsOneErrorLine) {
  WatchedRun run;
  ASSERT_TRUE(run.WaitFor("for content edits")) << run.Out() << run.Errors();

  run.Edit("assets/PriceList.json", R"("EnterTable", "Costs": \[10\])", R"("EnterTable", "Costs": [7])");
  // The plate's own line, on the log.
  EXPECT_TRUE(run.WaitFor("EnterTable level 1 now costs 7", 1, true)) << run.Out() << run.Errors();
  EXPECT_NE(run.Out().find("read again in place: PriceList"), std::string::npos);

  run.Edit("assets/PriceList.json", R"("EnterTable", "Costs": \[7\])", R"("EnterTable", "Costs": [-7])");
  ASSERT_TRUE(run.WaitFor("[error] sim: watch:", 1, true)) << run.Out();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // anything more the edit would say
  EXPECT_TRUE(run.IsRunning());
  const std::string errors = run.Errors();
  EXPECT_EQ(Count(errors, "[error]"), 1) << errors;
  EXPECT_NE(errors.find("PriceList.json: at /fields/_items/0/Costs/0"), std::string::npos) << errors;

  run.Edit("assets/PriceList.json", R"("EnterTable", "Costs": \[-7\])", R"("EnterTable", "Costs": [8])");
  // The run went on: fixing the file reloads it.
  EXPECT_TRUE(run.WaitFor("EnterTable level 1 now costs 8", 1, true)) << run.Out() << run.Errors();

  // A scene edit: the level reloads from the save.
  run.Edit("scenes/Campus.json", R"(^)", "// edited\n");
  EXPECT_TRUE(run.WaitFor("the level reloads from the save")) << run.Out() << run.Errors();
  EXPECT_TRUE(run.WaitFor("Scene 'Campus' loaded", 2, true)) << run.Out() << run.Errors();
  EXPECT_EQ(Count(run.Errors(), "[error]"), 1) << run.Errors();
}

}  // namespace
