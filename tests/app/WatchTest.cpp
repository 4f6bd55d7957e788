// The window game with --watch under an X server of its own, its content edited by hand while it
// runs: a broken edit is told and the game goes on; a scene edit reloads the level from the save.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/Support/ReadFile.h"
#include "tests/app/Support/AppProcess.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;

using tests::ReadAll;

// An editor's save: the whole file written beside it, then renamed over it.
void Edit(const fs::path& file, const std::string& pattern, const std::string& with) {
  const std::string text = ReadAll(file);
  const std::string edited = std::regex_replace(text, std::regex(pattern), with);
  ASSERT_NE(edited, text) << pattern;
  const fs::path temporary = file.parent_path() / ("." + file.filename().string() + ".swp");
  std::ofstream(temporary, std::ios::binary | std::ios::trunc) << edited;
  fs::rename(temporary, file);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

TEST(AppWatch, ABrokenEditIsToldAndASceneEditReloadsTheLevel) {
  apptest::XvfbServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not installed or does not start";
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-watch-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  const fs::path prices = dir / "content" / "assets" / "PriceList.json";
  {
    apptest::AppProcess game(
        kApp, {"--data-dir", (dir / "data").string(), "--content", (dir / "content").string(), "--watch"}, x.Display(),
        dir, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
    ASSERT_TRUE(game.WaitForLog("Scene 'Campus' loaded", 60s)) << game.Log();

    Edit(prices, R"("EnterTable", "Costs": \[10\])", R"("EnterTable", "Costs": [-7])");
    ASSERT_TRUE(game.WaitForLog("[error] magicschool: watch:", 10s)) << game.Log();
    EXPECT_NE(game.Log().find("PriceList.json: at /fields/_items/0/Costs/0"), std::string::npos) << game.Log();

    Edit(prices, R"("EnterTable", "Costs": \[-7\])", R"("EnterTable", "Costs": [7])");
    EXPECT_TRUE(game.WaitForLog("EnterTable level 1 now costs 7", 10s)) << game.Log();

    // The level is built again, from the save the closing wrote.
    Edit(dir / "content" / "scenes" / "Campus.json", "^", "// edited\n");
    EXPECT_TRUE(game.WaitForLog("magicschool: closing on a content edit", 10s)) << game.Log();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (Count(game.Log(), "Scene 'Campus' loaded") < 2 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Count(game.Log(), "Scene 'Campus' loaded"), 2) << game.Log();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(30s), 0) << game.Log();
    EXPECT_EQ(Count(game.Log(), "[error]"), 1) << game.Log();
  }
  fs::remove_all(dir);
}
