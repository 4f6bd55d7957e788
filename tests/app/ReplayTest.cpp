#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/AppOptions.h"
#include "tests/Support/ReadFile.h"
#include "tests/app/Support/AppProcess.h"

// A run of the window, recorded while the bot plays in real time (frames of whatever length the
// machine gives, the close that saves), replays headless in the simulator to the same save, and
// in the window again; the replay is a run of its own: played twice it gives the same report.

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;
// The simulator is built beside the window game (build/<x>/app/magicschool, build/<x>/sim/magicschool-sim).
const fs::path kSim = fs::path(MAGICSCHOOL_APP_BINARY).parent_path().parent_path() / "sim" / "magicschool-sim";

using tests::ReadAll;

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-replay-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

int Sim(const std::string& args, const fs::path& log) {
  const int status = std::system(
      ("timeout 120 '" + kSim.string() + "' --quiet " + args + " > /dev/null 2> '" + log.string() + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReportButWall(const fs::path& file) {
  nlohmann::json r = nlohmann::json::parse(ReadAll(file), nullptr, false);
  if (r.is_object()) r.erase("wall_seconds");
  return r;
}

}  // namespace

TEST(AppReplay, AWindowRunWithTheBotReplaysInTheSimulatorAndTheWindowToTheSameSave) {
  apptest::XvfbServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not installed or does not start";
  ASSERT_TRUE(fs::exists(kSim)) << kSim;
  const fs::path dir = FreshDir("window");
  const fs::path recording = dir / "window.rec";
  {
    apptest::AppProcess game(kApp, {"--data-dir", (dir / "played").string(), "--bot", "--record", recording.string()},
                             x.Display(), dir, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
    ASSERT_TRUE(game.WaitForLog("admitted to", 120s)) << game.Log();
    std::this_thread::sleep_for(2s);
    game.Signal(SIGTERM);
    ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
  }
  const std::string played = ReadAll(dir / "played" / "settings.data");
  ASSERT_FALSE(played.empty());

  for (const char* replay : {"replayed", "again"}) {
    SCOPED_TRACE(replay);
    const fs::path log = dir / (std::string(replay) + ".err");
    ASSERT_EQ(Sim("--data-dir '" + (dir / replay).string() + "' --replay '" + recording.string() + "' --report '" +
                      (dir / (std::string(replay) + ".json")).string() + "'",
                  log),
              0)
        << ReadAll(log);
    EXPECT_EQ(ReadAll(dir / replay / "settings.data"), played);
    EXPECT_EQ(ReadAll(log).find("leaves the recording"), std::string::npos) << ReadAll(log);
  }
  EXPECT_EQ(ReportButWall(dir / "again.json"), ReportButWall(dir / "replayed.json"));
  EXPECT_TRUE(ReportButWall(dir / "again.json").is_object());

  // The window plays it back too, at the recorded pace and deaf to input, and closes at its end.
  apptest::AppProcess window(kApp, {"--data-dir", (dir / "window").string(), "--replay", recording.string()},
                             x.Display(), dir, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_EQ(window.WaitForExit(120s), 0) << window.Log();
  EXPECT_NE(window.Log().find("closing on the end of the recording"), std::string::npos) << window.Log();
  EXPECT_EQ(ReadAll(dir / "window" / "settings.data"), played);
}

TEST(AppReplay, FlagsThatCannotGoTogetherAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {"--replay", "r.rec", "--bot"},
      {"--replay", "r.rec", "--screenshot", "s.png"},
      {"--replay", "r.rec", "--record", "s.rec"},
      {"--record", "r.rec", "--watch"},
      {"--replay-anyway"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : ""));
    EXPECT_FALSE(app::ParseAppOptions(args).options);
  }
  EXPECT_TRUE(app::ParseAppOptions({"--replay", "r.rec", "--replay-anyway"}).options);
  EXPECT_TRUE(app::ParseAppOptions({"--record", "r.rec", "--bot"}).options);
}
