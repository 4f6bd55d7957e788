#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/Services/Base64.h"
#include "tests/app/Support/AppProcess.h"
#include "tests/app/Support/SaveOnDisk.h"

// Closing the window game at any moment loses nothing: a signal or the close button ends it as a
// close does, the save it writes holds what the game had (its closing log line says what that
// was), and a start on the same folder goes on from there. Each game runs in real time under an
// X server of its own, as a player's would.

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using apptest::AppProcess;
using apptest::DescribeSaveOnDisk;
using apptest::SaveHeldAtClose;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;
const std::string kLevelLoaded = "Scene 'Campus' loaded";

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-close-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  return dir;
}

// A prepared save in the save's JSON form (the game moves it into settings.data on load).
void WriteSave(const fs::path& dir, const std::string& json) { std::ofstream(dir / "data" / "settings.json") << json; }

std::vector<std::string> Args(const fs::path& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--data-dir", (dir / "data").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Starts the game again on the same folder, closes it with SIGINT as soon as the level is open,
// and gives its log: what the save held then is what the restart restored.
std::string RestartAndClose(const std::string& display, const fs::path& dir) {
  const fs::path runDir = dir / "restart";
  fs::create_directories(runDir);
  AppProcess game(kApp, Args(dir), display, runDir);
  EXPECT_TRUE(game.WaitForLog(kLevelLoaded, 60s)) << game.Log();
  game.Signal(SIGINT);
  EXPECT_EQ(game.WaitForExit(30s), 0) << game.Log();
  return game.Log();
}

#define REQUIRE_XVFB(x)  \
  apptest::XvfbServer x; \
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not installed or does not start"

}  // namespace

// The bot plays a new game for a while; SIGTERM comes right after a purchase (which writes
// nothing by itself, so only the close can have saved it): the save on disk is what the game had,
// and the restart restores the same money, piles, students and faculties.
TEST(AppClose, SigtermWhileTheBotPlaysSavesWhatTheGameHad) {
  REQUIRE_XVFB(x);
  const fs::path dir = FreshDir("bot");
  std::string held;
  {
    AppProcess game(kApp, Args(dir, {"--bot"}), x.Display(), dir);
    ASSERT_TRUE(game.WaitForLog("Purchase: ExitTable level 1", 120s)) << game.Log();
    game.Signal(SIGTERM);
    ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
    EXPECT_NE(game.Log().find("magicschool: closing on SIGTERM"), std::string::npos) << game.Log();
    held = SaveHeldAtClose(game.Log());
  }
  ASSERT_NE(held.find(" students, faculties ["), std::string::npos) << "no closing line: " << held;
  EXPECT_EQ(held.find("faculties []"), std::string::npos) << "the bot had chosen a faculty: " << held;
  EXPECT_EQ(held.find(", 0 students"), std::string::npos) << "the bot had admitted students: " << held;
  EXPECT_EQ(DescribeSaveOnDisk(dir / "data"), held);
  EXPECT_EQ(SaveHeldAtClose(RestartAndClose(x.Display(), dir)), held);
}

// SIGTERM while the faculty choice window offers two faculties: one of them is the player's, in
// the save, and the window does not come back after a restart.
TEST(AppClose, SigtermWithTheFacultyWindowOpenChoosesOneOfTheOffer) {
  REQUIRE_XVFB(x);
  const fs::path dir = FreshDir("faculty");
  // The enter table bought and Blue chosen; the stick walks the player onto the first
  // classroom's plate, whose purchase opens the window.
  WriteSave(dir, R"({"level": 0, "levelData": [{"Money": 900, "Progress": {"EnterTable": 1},
      "SelectedFaculties": [0], "PlayerLevelItems": [{"Progress": "EnterTable", "Level": 1}]}]})");
  {
    AppProcess game(kApp, Args(dir, {"--joystick", "-0.54,0.84", "--joystick-seconds", "4.15"}), x.Display(), dir);
    ASSERT_TRUE(game.WaitForLog("Purchase: ClassRoom0 level 1", 60s)) << game.Log();
    game.Signal(SIGTERM);
    ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
    EXPECT_NE(game.Log().find("the faculty choice window offers [1 2]"), std::string::npos) << game.Log();
    EXPECT_NE(SaveHeldAtClose(game.Log()).find("faculties [0]"), std::string::npos) << game.Log();
  }
  const std::string onDisk = DescribeSaveOnDisk(dir / "data");
  const bool chosen =
      onDisk.find("faculties [0 1]") != std::string::npos || onDisk.find("faculties [0 2]") != std::string::npos;
  EXPECT_TRUE(chosen) << onDisk;

  const std::string restart = RestartAndClose(x.Display(), dir);
  EXPECT_EQ(SaveHeldAtClose(restart), onDisk);
  EXPECT_EQ(restart.find("faculty choice window"), std::string::npos) << restart;
}

// The close button with the level-up window open: the level and its reward are in the save, and
// a restart neither pays the reward again nor loses it.
TEST(AppClose, TheCloseButtonWithTheLevelUpWindowOpenLosesNothing) {
  REQUIRE_XVFB(x);
  const fs::path dir = FreshDir("levelup");
  // Three milestones counted; buying room 0's seats (the stick walks there) is the fourth.
  WriteSave(dir, R"({"level": 0, "levelData": [{"Money": 900,
      "Progress": {"EnterTable": 1, "ClassRoom0": 1, "ExitTable": 1}, "SelectedFaculties": [0],
      "PlayerLevelItems": [{"Progress": "EnterTable", "Level": 1}, {"Progress": "ClassRoom0", "Level": 1},
                           {"Progress": "ExitTable", "Level": 1}]}]})");
  std::string held;
  {
    AppProcess game(kApp, Args(dir, {"--joystick", "-0.6,0.8", "--joystick-seconds", "5.15"}), x.Display(), dir);
    ASSERT_TRUE(game.WaitForLog("Player level 2 reached", 60s)) << game.Log();
    std::this_thread::sleep_for(1500ms);  // the window fades in after its delay
    std::string error;
    ASSERT_TRUE(apptest::PressCloseButton(x.Display(), game.Pid(), error)) << error;
    ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
    EXPECT_NE(game.Log().find("magicschool: closing on the window's close button"), std::string::npos) << game.Log();
    EXPECT_NE(game.Log().find("magicschool: the level-up window is open"), std::string::npos) << game.Log();
    held = SaveHeldAtClose(game.Log());
  }
  EXPECT_EQ(DescribeSaveOnDisk(dir / "data"), held);
  const std::string restart = RestartAndClose(x.Display(), dir);
  EXPECT_EQ(SaveHeldAtClose(restart), held);
  EXPECT_EQ(restart.find("Player level"), std::string::npos) << "the level is not gained twice: " << restart;
}

// A close during the boot, before the level is open, leaves the player's save as it was, byte for
// byte, whichever of the quit signals it is (the stand-in SDKs take long to be ready, so the boot
// waits its grace period). A signal no handler took would kill the game instead of closing it.
TEST(AppClose, ASignalDuringTheBootLeavesTheSaveAsItWas) {
  REQUIRE_XVFB(x);
  const std::string saved = engine::Base64::Encode(
      R"({"level":0,"playMinutes":7,"levelData":[{"Money":345,"Progress":{"EnterTable":1},"SelectedFaculties":[2]}]})");
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path dir = FreshDir("boot-" + std::to_string(signal));
    std::ofstream(dir / "data" / "settings.data") << saved;
    AppProcess game(kApp, Args(dir, {"--sdk-delay", "60"}), x.Display(), dir);
    ASSERT_TRUE(game.WaitForLog("Scene 'Boot' loaded", 60s)) << game.Log();
    game.Signal(signal);
    ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
    EXPECT_NE(game.Log().find("magicschool: no level is open: the save is left as it is"), std::string::npos)
        << game.Log();
    EXPECT_EQ(game.Log().find(kLevelLoaded), std::string::npos) << "closed during the boot";
    std::ifstream in(dir / "data" / "settings.data");
    std::stringstream now;
    now << in.rdbuf();
    EXPECT_EQ(now.str(), saved);
  }
}
