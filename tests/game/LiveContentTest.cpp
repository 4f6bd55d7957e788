// Content edited while the game runs: the shipped content copied to a temporary folder, a game
// booted on it, and the watcher's double telling the game which files changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "engine/Content/ContentErrors.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/FileWatcher.h"
#include "engine/Ui/Text.h"
#include "game/GameSession.h"
#include "game/Level/UpgradePlate.h"
#include "game/LiveContent.h"
#include "game/Save/SaveFile.h"
#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using tests::ReadAll;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) out[entry.path().filename().string()] = ReadAll(entry.path());
  return out;
}

// A game on a copy of the shipped content, its level up, with a live content watch driven by hand.
struct LiveGame : tests::TempFolder {
  std::unique_ptr<game::GameSession> session;
  engine::ScriptedFileWatcher* watcher = nullptr;
  std::unique_ptr<game::LiveContent> live;

  LiveGame() : tests::TempFolder("live") {
    fs::copy(engine::ContentLoader::DefaultRoot(), root / "content", fs::copy_options::recursive);
    Boot();
  }
  ~LiveGame() {
    live.reset();
    session.reset();
  }
  game::SessionOptions Options() const { return {root / "data", root / "content", 1, 0.0f}; }

  void Boot() {
    session = std::make_unique<game::GameSession>(Options());
    session->World().MakeCurrent();
    ASSERT_TRUE(session->Start()) << session->Error();
    for (int f = 0; f < 600 && !LevelUp(); ++f) ASSERT_TRUE(session->Step(kFrame)) << session->Error();
    ASSERT_TRUE(LevelUp());
    auto double_ = std::make_unique<engine::ScriptedFileWatcher>();
    watcher = double_.get();
    live = std::make_unique<game::LiveContent>(Options(), std::move(double_));
  }
  bool LevelUp() const {
    const engine::Scene* active = session->World().Scenes().GetActiveScene();
    return active && active->BuildIndex() > 1;
  }

  // Replaces `pattern` in a content file, as an editor's save would, and tells the watch.
  void Edit(const std::string& file, const std::string& pattern, const std::string& with) {
    const fs::path path = root / "content" / file;
    const std::string text = ReadAll(path);
    const std::string edited = std::regex_replace(text, std::regex(pattern), with);
    ASSERT_NE(edited, text) << pattern << " is not in " << file;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << edited;
    watcher->Change(file);
  }
  game::ContentChanges Poll() {
    game::ContentChanges changes = live->Poll(*session);
    EXPECT_TRUE(session->Step(kFrame)) << "an edit never stops the game: " << session->Error();
    return changes;
  }

  game::UpgradePlate& Plate(const std::string& progress) {
    for (game::UpgradePlate* p : session->World().FindObjectsOfType<game::UpgradePlate>(true))
      if (p->Progress() == progress) return *p;
    ADD_FAILURE() << "no plate for " << progress;
    throw std::runtime_error("no plate");
  }
};

constexpr const char* kPrices = "assets/PriceList.json";
constexpr const char* kEnterTablePrice = R"("Progress": "EnterTable", "Costs": \[10\])";

TEST(LiveContent, APriceEditReachesThePlateAtOnce) {
  engine::LogCapture log;
  LiveGame g;
  game::UpgradePlate& plate = g.Plate("EnterTable");
  ASSERT_EQ(plate.NextCost(), 10);
  g.Edit(kPrices, kEnterTablePrice, R"("Progress": "EnterTable", "Costs": [7, 30])");
  const game::ContentChanges changes = g.Poll();
  EXPECT_EQ(changes.reloadedAssets, std::vector<std::string>{"PriceList"});
  EXPECT_TRUE(changes.errors.empty()) << changes.errors.front();
  EXPECT_FALSE(changes.reloadLevel);
  EXPECT_EQ(plate.NextCost(), 7);
  EXPECT_TRUE(log.Contains("EnterTable level 1 now costs 7"));
  // Another row's plate was not touched and says nothing.
  EXPECT_EQ(g.Plate("ClassRoom0").NextCost(), 20);
  EXPECT_FALSE(log.Contains("ClassRoom0 level 1 now costs"));
}

// Each broken edit: one message naming the file and the place; the game keeps the price it had
// and runs on; the fixed file then reloads as usual.
TEST(LiveContent, ABrokenEditKeepsTheRunningVersionUntilItIsFixed) {
  struct Case {
    const char* label;
    const char* with;   // replaces the EnterTable row
    const char* where;  // in the message
  };
  const Case cases[] = {
      {"bad JSON", R"("Progress": "EnterTable", "Costs": [10)", "bad JSON at line"},
      {"out of its limits", R"("Progress": "EnterTable", "Costs": [-5])", "/fields/_items/0/Costs/0"},
      {"unknown field", R"("Progress": "EnterTable", "Cost": [10])", "/fields/_items/0/Cost"},
      // Each plate's own limits hold, but the start money no longer buys the first plate.
      {"a scene check", R"("Progress": "EnterTable", "Costs": [11])", "/fields/StartMoney"},
  };
  engine::LogCapture log;
  LiveGame g;
  game::UpgradePlate& plate = g.Plate("EnterTable");
  std::string before = kEnterTablePrice;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g.Edit(kPrices, before, c.with);
    before = std::regex_replace(std::string(c.with), std::regex(R"([\[\]])"), R"(\$&)");
    const game::ContentChanges changes = g.Poll();
    ASSERT_EQ(changes.errors.size(), 1u);
    EXPECT_NE(changes.errors[0].find("PriceList.json"), std::string::npos) << changes.errors[0];
    EXPECT_NE(changes.errors[0].find(c.where), std::string::npos) << changes.errors[0];
    EXPECT_TRUE(changes.reloadedAssets.empty());
    EXPECT_FALSE(changes.reloadLevel);
    EXPECT_EQ(plate.NextCost(), 10);
    EXPECT_EQ(engine::ContentErrors::Of(g.session->World()).Count(), 0u);
  }
  g.Edit(kPrices, before, R"("Progress": "EnterTable", "Costs": [8])");
  const game::ContentChanges fixed = g.Poll();
  EXPECT_TRUE(fixed.errors.empty()) << fixed.errors.front();
  EXPECT_EQ(plate.NextCost(), 8);
}

// A scene or template edit, an asset whose edit cannot be applied in place: the level must be
// rebuilt, and the trial that says so leaves the running game and its data folder alone. The
// host then saves and boots from the save: the money earned is still there.
TEST(LiveContent, EditsThatNeedTheLevelRebuiltAskForItAndLoseNothing) {
  struct Case {
    const char* label;
    const char* file;
    const char* pattern;
    const char* with;
  };
  const Case cases[] = {
      {"scene", "scenes/Campus.json", R"(^)", "// edited\n"},
      {"template", "templates/MoneyCoin.json", R"(^)", "// edited\n"},
      {"quest catalogue", "assets/QuestList.json", R"("Open the gates")", R"("Open the gate")"},
      {"a field removed", kPrices, R"("StartMoney": 10,)", ""},
  };
  engine::LogCapture log;
  LiveGame g;
  game::SaveFile::Instance(g.session->World()).money() = 123;
  g.session->World().SetAppFocus(false);  // the save on disk holds the money
  g.session->World().SetAppFocus(true);
  const auto data = FolderBytes(g.root / "data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g.Edit(c.file, c.pattern, c.with);
    const game::ContentChanges changes = g.live->Poll(*g.session);
    EXPECT_TRUE(changes.reloadLevel) << changes.reloadReason;
    EXPECT_TRUE(changes.errors.empty()) << changes.errors.front();
    EXPECT_EQ(FolderBytes(g.root / "data"), data) << "the trial start wrote into the game's data folder";
    EXPECT_EQ(g.Plate("EnterTable").NextCost(), 10);
  }
  // The host's reload: save, then a new game from the save.
  g.session->World().SetAppFocus(false);
  g.Boot();
  EXPECT_EQ(game::SaveFile::Instance(g.session->World()).money(), 123);
}

TEST(LiveContent, ABrokenSceneEditIsReportedAndTheLevelStays) {
  engine::LogCapture log;
  LiveGame g;
  g.Edit("scenes/Campus.json", R"(\}\s*$)", "},");
  const game::ContentChanges changes = g.Poll();
  EXPECT_FALSE(changes.reloadLevel);
  ASSERT_EQ(changes.errors.size(), 1u);
  EXPECT_NE(changes.errors[0].find("Campus.json"), std::string::npos) << changes.errors[0];
  EXPECT_EQ(g.Plate("EnterTable").NextCost(), 10);
}

}  // namespace
