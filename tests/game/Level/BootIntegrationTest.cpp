/*
 * Two end-to-end tests boot the game's own content, step it frame by frame and check what it
 * leaves behind: the save, the analytics lines, the log and the Money asset. The fixture holds the
 * engine, the disk and the log capture, and its helpers read files straight from that disk. Boot
 * has to come before Run or Balance, while files a run should find are written before Boot. The
 * second test rebuilds the fixture by hand for each kind of old save.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Level/LevelLoader.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Utils/Analytics.h"

using namespace game;
using nlohmann::ordered_json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kFolder = "/player";

// The shipped content (build list, boot scene, campus, assets) on an in-memory disk, stepped the
// way the simulator steps it.
struct BootIntegrationTest : ::testing::Test {
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;

  void SetUp() override {
    EnsureGameTypesRegistered();
    std::string error;
    disk->CreateDirectories(kFolder, error);
  }
  // Drops the engine while the log capture still exists; left to member destruction, the log,
  // declared later, would go first. Resetting an empty pointer does nothing, so a repeated call
  // does no harm.
  void TearDown() override { engine.reset(); }

  void Boot() {
    engine = std::make_unique<engine::Engine>();
    // A fixed seed starts each boot from the same random state.
    engine::Random::InitState(1);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath(kFolder);
    ASSERT_TRUE(engine::InstallContent(*engine, engine::ContentLoader::DefaultRoot()));
    engine::SceneManager& scenes = engine->Scenes();
    ASSERT_EQ(scenes.BuildList().size(), 3u);
    scenes.LoadSceneImmediate(scenes.BuildList()[0]);
    scenes.LoadScene(1);
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses no
    // step: Run(0.5f) makes 30 steps, Run(kFrame) one.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine->Step(kFrame);
  }
  bool CampusIsActive() const {
    engine::Scene* active = engine->Scenes().GetActiveScene();
    return active && active->Name() == "Campus";
  }
  void Write(const std::string& name, const std::string& text) {
    std::string error;
    ASSERT_TRUE(disk->Write(kFolder + "/" + name, text, error));
  }
  bool Exists(const std::string& name) { return disk->Exists(kFolder + "/" + name); }
  // Gives nullopt when the file can't be read or isn't Base64. Parsing has exceptions off, so
  // decoded text that isn't JSON yields a discarded value instead of a throw.
  std::optional<ordered_json> Saved() const {
    std::string error;
    auto raw = disk->Read(kFolder + "/settings.data", error);
    if (!raw) return std::nullopt;
    auto text = engine::Base64::Decode(*raw);
    if (!text) return std::nullopt;
    return ordered_json::parse(*text, nullptr, false);
  }
  // Keeps the file's order, which the tests index into. An unreadable file counts as empty text
  // and gives an empty list.
  std::vector<ordered_json> AnalyticsFile(const std::string& name) const {
    std::string error;
    std::istringstream in(disk->Read(kFolder + "/analytics.jsonl", error).value_or(""));
    std::vector<ordered_json> out;
    for (std::string line; std::getline(in, line);) {
      ordered_json j = ordered_json::parse(line);
      if (j["name"] == name) out.push_back(j);
    }
    return out;
  }
  int Balance() { return engine::AssetDatabase::Get().Get<MoneySO>("Money")->Value(); }
};

}  // namespace

TEST_F(BootIntegrationTest, AFirstRunBootsTheCampusAndReportsTwoPlayMinutes) {
  Boot();
  Run(kFrame);
  auto first = Saved();  // written at the first load, before the level runs
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["playMinutes"], 0);
  EXPECT_TRUE((*first)["levelData"].empty());

  Run(0.5f);
  ASSERT_TRUE(CampusIsActive());
  EXPECT_EQ(Balance(), 10);  // the price list's start money

  // With the 31 frames already run, this ends about 60.5 s after boot, past one minute and well
  // short of two.
  Run(60);
  EXPECT_EQ((*Saved())["playMinutes"], 1);
  Run(60);
  auto last = Saved();
  EXPECT_EQ((*last)["playMinutes"], 2);
  EXPECT_EQ((*last)["levelData"][0]["Money"], 10);

  auto started = AnalyticsFile("Level_started");
  ASSERT_EQ(started.size(), 2u);  // event SDK, then the publisher's design event
  // Comparing the dumped text also pins the key order and that both values are strings.
  EXPECT_EQ(started[0]["params"].dump(), R"({"Level":"1","Playtime":"0"})");
  EXPECT_EQ(started[1]["params"]["dimensions"][0], "Level_1");

  auto minutes = AnalyticsFile("PlaytimeReached");
  // Two minutes with two records each; indexes 0 and 2 below pick the first of each pair.
  ASSERT_EQ(minutes.size(), 4u);
  for (int m = 0; m < 2; ++m) {
    const ordered_json& params = minutes[static_cast<std::size_t>(2 * m)]["params"];
    std::string keys;
    for (auto& [k, v] : params.items()) keys += k + " ";
    EXPECT_EQ(keys, "Time CurrentFPS MinFPS AverageFPS MaxFPS ");
    EXPECT_EQ(params["Time"], std::to_string(m + 1));
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BootIntegrationTest, SavesFromEarlierRunsAreMigratedReadOrReplaced) {
  // Five minutes played and 250 money: a save that loads shows 250 and 6 after one more minute, a
  // replaced one starts over with 10 and 1.
  const std::string oldSave = R"({"level": 0, "playMinutes": 5, "levelData": [{"Money": 250, "Stars": 2}]})";
  struct Case {
    const char* label;
    const char* file;
    std::string content;
    int balance;
    int playMinutesAfterAMinute;
    bool loadFailed;
  };
  const Case cases[] = {
      {"settings.json is migrated", "settings.json", oldSave, 250, 6, false},
      {"settings.data is read", "settings.data", engine::Base64::Encode(oldSave), 250, 6, false},
      {"a corrupt settings.data is replaced", "settings.data", "%%% not a save %%%", 10, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    // The new disk must be in place before SetUp, which creates the player folder on whichever
    // disk is current.
    disk = std::make_shared<engine::MemoryFileSystem>();
    SetUp();
    log.Clear();
    Write(c.file, c.content);

    Boot();
    Run(kFrame);
    EXPECT_FALSE(Exists("settings.json"));
    EXPECT_TRUE(Saved());  // valid again, whatever was there
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, SaveFile::kLoadFailed), c.loadFailed);

    // Long enough for one play minute but not two, hence the two PlaytimeReached records below.
    Run(61);  // the run goes on in every case
    ASSERT_TRUE(CampusIsActive());
    EXPECT_EQ(Balance(), c.balance);
    EXPECT_EQ((*Saved())["playMinutes"], c.playMinutesAfterAMinute);
    EXPECT_EQ(AnalyticsFile("PlaytimeReached").size(), 2u);
  }
}
