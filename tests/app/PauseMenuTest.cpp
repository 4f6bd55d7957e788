#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Services/Base64.h"
#include "tests/Support/ReadFile.h"
#include "tests/app/Support/AppProcess.h"

// The pause menu in the real window, driven by keys sent to it as a player presses them
// (xdotool): a setting changed there is kept across a restart, the game's time stands still
// while the menu is open, and a settings file that cannot be used gives the defaults with one
// warning and is left as it was.

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using apptest::AppProcess;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;
const std::string kLevelLoaded = "Scene 'Campus' loaded";

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-pause-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "config");
  return dir;
}

using tests::ReadAll;

// Presses `keys` one after another on the game's window, as a player would (150 ms apart).
bool PressKeys(const std::string& display, pid_t pid, const std::vector<std::string>& keys) {
  std::string command = "DISPLAY=" + display + " xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                        " | head -n 1 | DISPLAY=" + display + " xargs -I W xdotool key --delay 150 --window W";
  for (const std::string& key : keys) command += " " + key;
  return std::system(command.c_str()) == 0;
}

// The number in the last log line that starts with `lead` ("magicschool: paused (the save's play
// time 6.897 s)" gives 6.897), or -1.
double LastTime(const std::string& log, const std::string& lead) {
  const auto at = log.rfind(lead);
  if (at == std::string::npos) return -1;
  const std::string marker = "play time ";
  const auto num = log.find(marker, at);
  return num == std::string::npos ? -1 : std::atof(log.c_str() + num + marker.size());
}

// The save's play time on disk (whole minutes and the running timer), or -1.
double PlayTimeOnDisk(const fs::path& dataDir) {
  const auto bytes = engine::Base64::Decode(ReadAll(dataDir / "settings.data"));
  if (!bytes) return -1;
  const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
  if (!doc.is_object()) return -1;
  return doc.value("playMinutes", 0) * 60.0 + doc.value("playTimer", 0.0);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Holds `key` down on the game's window for `held`.
bool HoldKey(const std::string& display, pid_t pid, const std::string& key, std::chrono::milliseconds held) {
  const std::string window = "\"$(DISPLAY=" + display + " xdotool search --sync --onlyvisible --pid " +
                             std::to_string(pid) + " | head -n 1)\"";
  const std::string x = "DISPLAY=" + display + " xdotool ";
  if (std::system((x + "keydown --window " + window + " " + key).c_str()) != 0) return false;
  std::this_thread::sleep_for(held);
  return std::system((x + "keyup --window " + window + " " + key).c_str()) == 0;
}

// The screen as the player sees it (ImageMagick's import), and how many pixels two such pictures
// differ in (ImageMagick's compare, 5% of fuzz); -1 when a tool fails.
bool Shoot(const std::string& display, const fs::path& png) {
  return std::system(("DISPLAY=" + display + " import -window root '" + png.string() + "'").c_str()) == 0;
}

long ChangedPixels(const fs::path& a, const fs::path& b) {
  const fs::path out = a.string() + ".ae";
  const std::string command =
      "compare -metric AE -fuzz 5% '" + a.string() + "' '" + b.string() + "' null: 2> '" + out.string() + "'";
  const int status = std::system(command.c_str());
  if (status != 0 && status != 256) return -1;  // 1: the pictures differ, which is the point
  return std::atol(ReadAll(out).c_str());
}

#define REQUIRE_DESKTOP(x)                                                     \
  apptest::XvfbServer x;                                                       \
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not installed or does not start"; \
  if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool"

}  // namespace

// Escape, down to Settings, Enter, the music two steps down: the file holds 80%, and the next
// start reads it back. The first game ends by the menu's Quit.
TEST(AppPause, ASettingChangedByKeysSurvivesARestart) {
  REQUIRE_DESKTOP(x);
  const fs::path dir = FreshDir("restart");
  const std::vector<std::string> args{"--data-dir", (dir / "data").string()};
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (dir / "config").string()};
  const fs::path file = dir / "config" / "magicschool" / "settings.json";
  {
    AppProcess game(kApp, args, x.Display(), dir, env);
    ASSERT_TRUE(game.WaitForLog(kLevelLoaded, 60s)) << game.Log();
    EXPECT_TRUE(game.WaitForLog("(defaults)", 1s)) << game.Log();
    ASSERT_TRUE(PressKeys(x.Display(), game.Pid(), {"Escape", "Down", "Return", "Left", "Left", "Escape", "Escape"}));
    ASSERT_TRUE(game.WaitForLog("settings saved: music 80%", 10s)) << game.Log();
    ASSERT_TRUE(game.WaitForLog("magicschool: resumed", 10s)) << game.Log();
    // Quit (up from Resume) closes the game as its close button does: the save is written. The
    // game may close on Return's press, so xdotool can fail to send its release to the window
    // gone: the game's exit is what counts here.
    PressKeys(x.Display(), game.Pid(), {"Escape", "Up", "Return"});
    ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
    EXPECT_NE(game.Log().find("closing on the pause menu's Quit"), std::string::npos) << game.Log();
    EXPECT_NE(game.Log().find("the save holds money 10"), std::string::npos) << game.Log();
    EXPECT_TRUE(fs::exists(dir / "data" / "settings.data"));
  }
  const nlohmann::json written = nlohmann::json::parse(ReadAll(file), nullptr, false);
  ASSERT_TRUE(written.is_object()) << ReadAll(file);
  EXPECT_DOUBLE_EQ(written.value("musicVolume", -1.0), 0.8);
  EXPECT_DOUBLE_EQ(written.value("soundVolume", -1.0), 1.0);

  fs::create_directories(dir / "second");
  AppProcess again(kApp, args, x.Display(), dir / "second", env);
  ASSERT_TRUE(again.WaitForLog(kLevelLoaded, 60s)) << again.Log();
  EXPECT_NE(again.Log().find("settings: music 80%, sound 100%, windowed"), std::string::npos) << again.Log();
  EXPECT_NE(again.Log().find("(from " + file.string() + ")"), std::string::npos) << again.Log();
  again.Signal(SIGTERM);
  EXPECT_EQ(again.WaitForExit(30s), 0) << again.Log();
}

// On the controls page, Enter on "Move up" and then I: I walks the player up and W no longer does.
// The menu itself covers most of the screen while it is open.
TEST(AppPause, AKeyReboundOnTheControlsPageWalksThePlayer) {
  REQUIRE_DESKTOP(x);
  if (std::system("command -v import > /dev/null && command -v compare > /dev/null") != 0)
    GTEST_SKIP() << "no ImageMagick";
  const fs::path dir = FreshDir("rebind");
  AppProcess game(kApp, {"--data-dir", (dir / "data").string()}, x.Display(), dir,
                  {"XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_TRUE(game.WaitForLog(kLevelLoaded, 60s)) << game.Log();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(Shoot(x.Display(), dir / "game.png"));
  ASSERT_TRUE(PressKeys(x.Display(), game.Pid(), {"Escape"}));
  ASSERT_TRUE(game.WaitForLog("magicschool: paused", 10s)) << game.Log();
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(Shoot(x.Display(), dir / "menu.png"));
  EXPECT_GT(ChangedPixels(dir / "game.png", dir / "menu.png"), 1280 * 720 / 3) << "the menu is drawn";

  ASSERT_TRUE(PressKeys(x.Display(), game.Pid(), {"Down", "Down", "Return", "Return", "i", "Escape", "Escape"}));
  ASSERT_TRUE(game.WaitForLog("keys I S A D / Up Down Left Right", 10s)) << game.Log();
  ASSERT_TRUE(game.WaitForLog("magicschool: resumed", 10s)) << game.Log();
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Shoot(x.Display(), dir / "before.png"));
  ASSERT_TRUE(HoldKey(x.Display(), game.Pid(), "w", 700ms));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(Shoot(x.Display(), dir / "w.png"));
  ASSERT_TRUE(HoldKey(x.Display(), game.Pid(), "i", 700ms));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(Shoot(x.Display(), dir / "i.png"));
  // Standing, only the player's breathing moves; walking, the camera follows and the whole lawn slides.
  EXPECT_LT(ChangedPixels(dir / "before.png", dir / "w.png"), 1280 * 720 / 50) << "W walks no more";
  EXPECT_GT(ChangedPixels(dir / "w.png", dir / "i.png"), 1280 * 720 / 10) << "I walks";
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitForExit(30s), 0) << game.Log();
}

// The play time the menu opens at is the one it closes at, and the one the save holds when the
// game is closed while paused; between two pauses it runs. The broken settings file beside it is
// reported once and left as it was.
TEST(AppPause, TheGamesTimeStandsStillWhilePaused) {
  REQUIRE_DESKTOP(x);
  const fs::path dir = FreshDir("time");
  const fs::path file = dir / "config" / "magicschool" / "settings.json";
  fs::create_directories(file.parent_path());
  const std::string broken = "{\"musicVolume\": 0.5,";
  std::ofstream(file) << broken;
  AppProcess game(kApp, {"--data-dir", (dir / "data").string()}, x.Display(), dir,
                  {"XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_TRUE(game.WaitForLog(kLevelLoaded, 60s)) << game.Log();
  std::this_thread::sleep_for(1s);

  ASSERT_TRUE(PressKeys(x.Display(), game.Pid(), {"Escape"}));
  ASSERT_TRUE(game.WaitForLog("magicschool: paused", 10s)) << game.Log();
  const double pausedAt = LastTime(game.Log(), "magicschool: paused");
  ASSERT_GT(pausedAt, 0.0) << game.Log();
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(PressKeys(x.Display(), game.Pid(), {"Escape"}));
  ASSERT_TRUE(game.WaitForLog("magicschool: resumed", 10s)) << game.Log();
  EXPECT_DOUBLE_EQ(LastTime(game.Log(), "magicschool: resumed"), pausedAt) << game.Log();

  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(PressKeys(x.Display(), game.Pid(), {"Escape"}));
  for (int i = 0; i < 100 && Count(game.Log(), "magicschool: paused") < 2; ++i) std::this_thread::sleep_for(50ms);
  const double pausedAgain = LastTime(game.Log(), "magicschool: paused");
  EXPECT_GT(pausedAgain, pausedAt + 0.3) << "between the pauses the game plays on\n" << game.Log();
  std::this_thread::sleep_for(1s);
  game.Signal(SIGTERM);
  ASSERT_EQ(game.WaitForExit(30s), 0) << game.Log();
  EXPECT_NEAR(PlayTimeOnDisk(dir / "data"), pausedAgain, 0.001) << "closed while paused";

  EXPECT_EQ(Count(game.Log(), "the settings file cannot be used"), 1u) << game.Log();
  EXPECT_NE(game.Log().find("(defaults)"), std::string::npos) << game.Log();
  EXPECT_EQ(ReadAll(file), broken) << "left as it was: no setting was changed";
}
