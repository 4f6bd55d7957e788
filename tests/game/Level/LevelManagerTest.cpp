#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Level/CheatsCanvas.h"
#include "game/Level/LevelManager.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Utils/Analytics.h"
#include "tests/engine/Support/LoadFields.h"

using namespace game;
using nlohmann::ordered_json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The names Money, Keys and Prices must match the ones SetUp adds to the asset database, or the
// level manager's fields have nothing to point at.
constexpr const char* kLevelScene = R"({"objects": [
  {"id": "level", "components": [
    {"type": "LevelManager", "fields": {"_loadables": ["Money", "Keys"], "_priceList": "Prices"}},
    {"type": "SaveOnLoseFocus"}]},
  {"id": "cheats", "components": [{"type": "CheatsCanvas", "fields": {"_moneySo": "Money"}}]}
]})";

// A level with the level manager and its assets; the save lives on an in-memory disk.
struct LevelManagerTest : ::testing::Test {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;
  MoneySO* money = nullptr;
  KeysSO* keys = nullptr;

  void SetUp() override {
    EnsureGameTypesRegistered();
    std::string error;
    disk->CreateDirectories("/data", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/data");

    auto& assets = engine::AssetDatabase::Get();
    auto m = std::make_unique<MoneySO>();
    money = m.get();
    assets.Add("Money", std::move(m));
    auto k = std::make_unique<KeysSO>();
    keys = k.get();
    assets.Add("Keys", std::move(k));
    auto prices = std::make_unique<PriceListSO>();
    EXPECT_EQ(testsupport::LoadFields(*prices, R"({"StartMoney": 25})"), "");
    assets.Add("Prices", std::move(prices));
    engine->Scenes().SetSceneSource([](engine::Engine& e, engine::Scene& s) {
      return engine::ContentLoader::ParseSceneText(e, s, kLevelScene, s.Name());
    });
  }
  void TearDown() override { engine.reset(); }

  // A fresh run on a fresh disk, for each case of a table.
  void Restart() {
    TearDown();
    engine = std::make_unique<engine::Engine>();
    disk = std::make_shared<engine::MemoryFileSystem>();
    SetUp();
  }
  // The next start of the game: a new world on the same disk.
  void RestartOnTheSameDisk() {
    TearDown();
    engine = std::make_unique<engine::Engine>();
    SetUp();
  }
  void WriteSave(const std::string& json) {
    std::string error;
    ASSERT_TRUE(disk->Write("/data/settings.data", engine::Base64::Encode(json), error));
  }
  engine::Scene* LoadLevel() { return engine->Scenes().LoadSceneImmediate("Level"); }
  void Step(float seconds = kFrame, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(seconds);
  }
  std::optional<ordered_json> SavedDocument() {
    std::string error;
    auto raw = disk->Read("/data/settings.data", error);
    if (!raw) return std::nullopt;
    return ordered_json::parse(*engine::Base64::Decode(*raw));
  }
  // Sends what the minute queued and returns the event SDK's params of it.
  ordered_json SendPlaytimeReport() {
    EXPECT_EQ(Analytics::EventsQueue().size(), 1u);
    if (Analytics::EventsQueue().empty()) return {};
    Analytics::EventsQueue().front()();
    Analytics::EventsQueue().clear();
    ordered_json line = ordered_json::parse(engine::SdkEventLog::Get().Lines().front());
    EXPECT_EQ(line["name"], "PlaytimeReached");
    return line["params"];
  }
};

}  // namespace

TEST_F(LevelManagerTest, OnlyANewSaveGetsTheStartMoney) {
  struct Case {
    const char* label;
    std::function<void(SaveFile&)> prepare;
    int money;
  };
  const Case cases[] = {
      {"new save", [](SaveFile&) {}, 25},
      {"some money", [](SaveFile& s) { s.money() = 7; }, 7},
      {"a completed quest step", [](SaveFile& s) { s.completedQuests().push_back("OpenGates"); }, 0},
      {"a progress entry", [](SaveFile& s) { s.progress()["EnterTable"] = 0; }, 0},
      {"a checkpoint", [](SaveFile& s) { s.checkPoint = 1; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    SaveFile& saved = SaveFile::Instance();
    saved.CreateCachedLevelData();
    saved.stars() = 4;
    c.prepare(saved);
    ASSERT_TRUE(saved.SaveToDefaultPath());
    SaveFile::DestroyInstance();  // the level starts from what the file holds
    SaveFile& save = SaveFile::Instance();
    ASSERT_NE(LoadLevel(), nullptr);
    EXPECT_EQ(save.money(), c.money);
    EXPECT_EQ(money->Value(), c.money);  // the currencies re-read the save
    EXPECT_EQ(keys->Value(), 4);
  }
  EXPECT_TRUE(engine::Application::KeepScreenAwake());
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  auto* cheats = engine->FindObjectOfType<CheatsCanvas>(true);
  ASSERT_NE(cheats, nullptr);
  EXPECT_FALSE(cheats->GetGameObject().ActiveSelf());  // the developer panel switched itself off
}

// A save the game cannot go on from starts a game that can: one that failed to load, wherever it
// failed (nothing of it is kept, its checkpoints neither, which alone would deny the start money),
// and one whose level has no record beside its checkpoints. The next start carries on from what
// this game wrote.
TEST_F(LevelManagerTest, AnUnplayableSaveStartsAGameThatPlaysOnAfterARestart) {
  struct Case {
    const char* label;
    std::string json;
    bool setAside;  // the save failed to load and is kept as settings.data.broken
  };
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  const Case cases[] = {
      {"fails inside the level record", R"({"checkPoint": 3, "levelData": [{"Progress": {"Gates": 1}, "Stars": "x"}]})",
       true},
      {"fails in the member after the records",
       R"({"levelData": [{"Progress": {"Gates": 1}}], "checkPoint": 3, "playMinutes": 0.5})", true},
      {"nested past the limit",
       R"({"checkPoint": 3, "levelData": [{"Progress": {"Gates": 1}, "Extra": )" + deep + "}]}", true},
      {"no level record beside a checkpoint", R"({"checkPoint": 3, "levelData": []})", false},
      {"a null level list beside a checkpoint", R"({"checkPoint": 3, "levelData": null})", false},
      {"no level list beside a checkpoint", R"({"checkPoint": 3})", false},
      {"a level past its records beside a checkpoint",
       R"({"level": 1, "checkPoint": 3, "levelData": [{"Money": 80, "Progress": {"Gates": 1}}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    WriteSave(c.json);
    ASSERT_NE(LoadLevel(), nullptr);
    EXPECT_EQ(money->Value(), 25);
    EXPECT_EQ(disk->Exists("/data/settings.data.broken"), c.setAside);
    EXPECT_EQ(SaveFile::Instance().GetProgress("Gates"), 0);
    // Play on: a purchase, written at a save moment.
    Step();
    money->SetValue(10);
    SaveFile::Instance().AddProgress("Gates");
    engine->SetAppFocus(false);
    Step();

    RestartOnTheSameDisk();
    log.Clear();
    ASSERT_NE(LoadLevel(), nullptr);
    EXPECT_FALSE(log.Contains(SaveFile::kLoadFailed));
    EXPECT_EQ(money->Value(), 10);
    EXPECT_EQ(SaveFile::Instance().GetProgress("Gates"), 1);
  }
}

TEST_F(LevelManagerTest, EachPlayMinuteWritesTheSaveAndReportsFrameRates) {
  LoadLevel();
  SaveFile& save = SaveFile::Instance();
  // 900 frames of 1/30 s make 30 s, so about 1800 frames of 1/60 s remain until the minute is
  // full.
  Step(1.0f / 30, 30 * 30);  // half a minute at 30 frames per second, then 60
  int frames = 0;
  // The frame cap ends the loop if the minute is never counted, and the assertion below then fails
  // instead of the test hanging.
  while (save.playMinutes == 0 && frames < 3700) {
    Step();
    ++frames;
  }
  ASSERT_EQ(save.playMinutes, 1);
  EXPECT_EQ(save.playTimer, 0.0f);
  auto doc = SavedDocument();
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["playMinutes"], 1);

  ordered_json params = SendPlaytimeReport();
  // ordered_json keeps insertion order, so joining the keys checks the order in which the
  // parameters were added.
  std::string keyOrder;
  for (auto& [k, v] : params.items()) keyOrder += k + " ";
  EXPECT_EQ(keyOrder, "Time CurrentFPS MinFPS AverageFPS MaxFPS ");
  EXPECT_EQ(params["Time"], "1");
  const int current = std::stoi(params["CurrentFPS"].get<std::string>());
  const int min = std::stoi(params["MinFPS"].get<std::string>());
  const int average = std::stoi(params["AverageFPS"].get<std::string>());
  const int max = std::stoi(params["MaxFPS"].get<std::string>());
  EXPECT_GE(current, 59);
  // The rates arrive as whole numbers in strings, so a rate of 30 may come out as 29 through
  // rounding; hence a range instead of equality.
  EXPECT_LE(min, 30);
  EXPECT_GE(min, 29);
  // 900 + 1800 frames in 60 s is 45 a second overall, well clear of both ends.
  EXPECT_GT(average, min);
  EXPECT_LT(average, max);
  EXPECT_GE(max, 59);
  EXPECT_LE(max, 60);
}

TEST_F(LevelManagerTest, PlayMinutesCountRealTimeOneAtATime) {
  struct Case {
    const char* label;
    float timeScale;
    float frameStep;
    int frames;
    bool hasFpsFigures;
    int minutesBefore = 0;
    int minutesAfter = 1;
    float timerBefore = 0;  // the save's playTimer as the level starts
  };
  const Case cases[] = {
      {"one frame of 61 s counts one minute", 1, 61, 1, true},
      // 3600 frames of 1/60 s are a minute exactly: summed in float they fell short of 60 s, and
      // a minute took 3601 frames (a 600-minute run saved 599).
      {"sixty seconds of 1/60 s frames count one minute", 1, kFrame, 3600, true},
      {"time scale 2 still counts real seconds", 2, kFrame, 3600, true},
      {"time standing still: no frame-rate sample", 0, kFrame, 3600, false},
      {"the count stops at its limit", 1, 61, 1, true, 2147483647, 2147483647},
      // A timer below zero (an edited save) would climb back for as long as it is below, for
      // ever at -3e38: the minute starts again from zero instead.
      {"a timer far below zero starts the minute from zero", 1, kFrame, 3600, true, 0, 1, -3e38f},
      {"a timer just below zero starts the minute from zero", 1, kFrame, 3600, true, 0, 1, -1},
      {"a timer past the minute counts it at once", 1, kFrame, 1, true, 0, 1, 3e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    SaveFile::Instance().playTimer = c.timerBefore;
    LoadLevel();
    SaveFile::Instance().playMinutes = c.minutesBefore;
    engine::Time::SetTimeScale(c.timeScale);
    Step(c.frameStep, c.frames - 1);
    EXPECT_EQ(SaveFile::Instance().playMinutes, c.minutesBefore);
    Step(c.frameStep);
    EXPECT_EQ(SaveFile::Instance().playMinutes, c.minutesAfter);
    EXPECT_EQ(SaveFile::Instance().playTimer, 0.0f);
    ordered_json params = SendPlaytimeReport();
    EXPECT_EQ(params.size(), c.hasFpsFigures ? 5u : 1u);
    EXPECT_EQ(params["Time"], std::to_string(c.minutesAfter));
  }
}

TEST_F(LevelManagerTest, LosingFocusWritesTheSaveAndRegainingItDoesNot) {
  LoadLevel();
  Step();
  SaveFile& save = SaveFile::Instance();
  save.money() = 321;
  engine->SetAppFocus(false);
  Step();
  auto doc = SavedDocument();
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["levelData"][0]["Money"], 321);

  save.money() = 999;
  engine->SetAppFocus(true);
  Step();
  // The balance in memory is 999 by now, so finding 321 on disk proves that regaining focus wrote
  // nothing.
  EXPECT_EQ((*SavedDocument())["levelData"][0]["Money"], 321);
}

TEST_F(LevelManagerTest, LeavingTheLevelHasTheCurrenciesReadTheSaveAgain) {
  engine::Scene* level = LoadLevel();
  SaveFile::Instance().money() = 640;
  // The asset keeps its own copy from the level load, the start money of 25, and does not follow a
  // direct change to the save.
  EXPECT_EQ(money->Value(), 25);
  engine->Scenes().UnloadSceneAsync(level->Name());
  // Unloading is asynchronous, so a few frames pass before the result is checked.
  Step(kFrame, 3);
  EXPECT_EQ(engine->FindObjectOfType<LevelManager>(), nullptr);
  EXPECT_EQ(money->Value(), 640);
}
