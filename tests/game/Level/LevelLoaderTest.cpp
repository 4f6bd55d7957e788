/*
 * Boots a small game from scene text held in memory and steps it frame by frame, checking how the
 * loader brings in a level, waits for two SDKs, sends analytics, resets, and refuses bad content.
 * The fixture installs the file system, scene source, build list and assets before a test calls
 * `Boot`; after that, progress comes from stepping the engine. Tests then observe the open scenes,
 * the loading screen's fill and alpha, the save, the captured log and the SDK lines. Table tests
 * rebuild the engine for each case by calling `TearDown` and `SetUp` themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "game/Level/LevelListSO.h"
#include "game/Level/LevelLoader.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/References/LevelLoaderRefSO.h"
#include "game/Utils/Analytics.h"
#include "tests/engine/Support/LoadFields.h"

using namespace game;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// "fill" and "screen" point at ids within this text, while "Levels" and "LoaderRef" are asset
// names that `SetUp` must have registered before the scene is parsed.
constexpr const char* kBootScene = R"({"objects": [
  {"id": "boot", "components": [
    {"type": "LevelLoader", "fields": {"_levelList": "Levels", "_image": "fill", "_canvas": "screen"}},
    {"type": "LevelLoaderRefSetter", "fields": {"_scriptable": "LoaderRef"}}]},
  {"id": "screen", "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}], "children": [
    {"id": "fill", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"_type": "Filled"}}]}]}
]})";

// A boot scene, a one-object level and the assets they name, built from text; no disk content.
struct LevelLoaderTest : ::testing::Test {
  // Held by pointer so that a table test can destroy the world and build a new one within a single
  // test.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;
  // Looked up each time a scene loads, so a test can swap a text at any point before that load.
  std::map<std::string, std::string> sceneTexts{
      {"Startup", R"({"objects": []})"}, {"Boot", kBootScene}, {"Level", R"({"objects": [{"name": "LevelMarker"}]})"}};
  // Not owned: the asset database holds the object, and every `SetUp` points this at the newly
  // added one.
  LevelLoaderRefSO* loaderRef = nullptr;

  // Runs again by hand in the table tests, so whatever it registers must suit a newly built
  // engine.
  void SetUp() override {
    engine::Random::InitState(7);
    EnsureGameTypesRegistered();
    std::string error;
    disk->CreateDirectories("/data", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/data");

    engine::SceneManager& scenes = engine->Scenes();
    // The lambda keeps `this`, so the engine must not load scenes after the fixture is gone. A
    // name without a text returns false, which fails the load.
    scenes.SetSceneSource([this](engine::Engine& e, engine::Scene& s) {
      auto it = sceneTexts.find(s.Name());
      return it != sceneTexts.end() && engine::ContentLoader::ParseSceneText(e, s, it->second, s.Name());
    });
    // Order matters: `Boot` loads index 1. The list also has to be set before the level list is
    // read, because level names are checked against it.
    scenes.SetBuildList({"Startup", "Boot", "Level"});
    AddLevelList(R"({"_levels": [{"name": "Level"}]})");
    auto ref = std::make_unique<LevelLoaderRefSO>();
    // Taken before the move below, which leaves `ref` empty.
    loaderRef = ref.get();
    engine::AssetDatabase::Get().Add("LoaderRef", std::move(ref));
  }
  // Harmless to call twice. Table tests reset first because assigning a new engine directly would
  // construct it while the old one still exists.
  void TearDown() override { engine.reset(); }

  void AddLevelList(const std::string& fields) {
    auto list = std::make_unique<LevelListSO>();
    // A fatal assertion in a helper returns from the helper only; the calling test carries on.
    ASSERT_EQ(testsupport::LoadFields(*list, fields), "");
    engine::AssetDatabase::Get().Add("Levels", std::move(list));
  }

  // The second load is only requested here, so step at least one frame before using `Fill` or
  // `Screen`, which dereference what they find.
  void Boot() {
    engine->Scenes().LoadSceneImmediate("Startup");
    engine->Scenes().LoadScene(1);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(kFrame);
  }
  // Steps until `done` (checked after each frame); the seconds stepped, or -1 after `maxSeconds`.
  float StepUntil(const std::function<bool()>& done, float maxSeconds = 20) {
    // Counting from 1 makes the earliest success 1/60 s rather than 0, so a check for more than 0
    // tells success from the -1 of a timeout.
    for (int f = 1; f <= static_cast<int>(maxSeconds / kFrame); ++f) {
      Step();
      if (done()) return static_cast<float>(f) * kFrame;
    }
    return -1;
  }
  bool LevelIsActive() {
    engine::Scene* active = engine->Scenes().GetActiveScene();
    return active && active->Name() == "Level";
  }
  engine::Image& Fill() { return *engine->FindObjectOfType<engine::Image>(); }
  engine::CanvasGroup& Screen() { return *engine->FindObjectOfType<engine::CanvasGroup>(); }
  // "sdk kind name params" of every delivered call, in order.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const std::string& l : engine::SdkEventLog::Get().Lines()) {
      // The ordered type keeps parameters as they were sent. Plain `json` sorts its keys, which
      // would put "EnterTable" before "Level" and break the text comparisons.
      nlohmann::ordered_json j = nlohmann::ordered_json::parse(l);
      out.push_back(j["sdk"].get<std::string>() + " " + j["kind"].get<std::string>() + " " +
                    j["name"].get<std::string>() + " " + j["params"].dump());
    }
    return out;
  }
};

}  // namespace

TEST_F(LevelLoaderTest, BootLoadsTheLevelOnTopAndFadesTheLoadingScreenOut) {
  Boot();
  Step();
  const float startFill = Fill().FillAmount();
  EXPECT_GE(startFill, 0.4f);  // both SDKs were ready: all four bands passed in the first frame
  EXPECT_LE(startFill, 0.5f);
  EXPECT_EQ(Screen().Alpha(), 1.0f);

  std::vector<float> fills;
  ASSERT_GT(StepUntil([&] {
              fills.push_back(Fill().FillAmount());
              return LevelIsActive();
            }),
            0);
  for (float f : fills) EXPECT_GE(f, startFill);                // the load never shows less than where it began
  EXPECT_NE(engine->Scenes().GetSceneByName("Boot"), nullptr);  // the boot scene stays open
  EXPECT_EQ(Fill().FillAmount(), 1.0f);

  // 0.3 s at 1/60 s a frame is 18 frames; with the two extra, the fade gets 20 frames to finish.
  Step(2 + static_cast<int>(0.3f / kFrame));
  EXPECT_EQ(Screen().Alpha(), 0.0f);
  ASSERT_NE(loaderRef->Instance(), nullptr);
  EXPECT_EQ(loaderRef->Instance()->CurrentScene(), "Level");

  // The level-start report was queued first, so it went out first; one send per frame.
  const auto sent = Sent();
  // Two reports make three lines: the level start goes to the publisher alone, while
  // `Level_started` goes to both SDKs. An empty name leaves the double space in the first line.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], R"(publisher level_start  {"level":1})");
  EXPECT_EQ(sent[1], R"(event custom Level_started {"Level":"1","Playtime":"0"})");
  EXPECT_EQ(sent[2], R"(publisher design Level_started {"dimensions":["Level_1","","","",""]})");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LevelLoaderTest, SdkWaitsShareOneGracePeriod) {
  struct Case {
    const char* label;
    float publisherDelay, eventDelay;
    float levelLoadsAt;  // seconds, give or take the few frames of the load
  };
  // In the first case the publisher uses 3 s of the 5, leaving 2 s for the event SDK, so the level
  // loads at 5 s. Separate periods would give 3 + 5 = 8 s there and 10 s in the last case.
  const Case cases[] = {
      {"publisher slow: the event SDK gets what remains", 3, 100, 5},
      {"event SDK slow", 0, 2, 2},
      {"neither ready: the level still loads", 100, 100, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    engine = std::make_unique<engine::Engine>();
    SetUp();
    // Delays are set between `SetUp` and `Boot`, so they are in place before the loader starts
    // waiting.
    engine::PublisherSdk::Get().SetInitDelay(c.publisherDelay);
    engine::EventSdk::Get().SetInitDelay(c.eventDelay);
    Boot();
    const float at = StepUntil([&] { return engine->Scenes().GetSceneByName("Level") != nullptr; });
    EXPECT_GE(at, c.levelLoadsAt);
    // 0.1 s allows six frames for the scene load itself.
    EXPECT_LE(at, c.levelLoadsAt + 0.1f);
  }
}

TEST_F(LevelLoaderTest, AnalyticsWaitForThePublisherAndThenFlowInOrder) {
  // Longer than the 5 s grace period, so the level opens while the publisher is still starting.
  engine::PublisherSdk::Get().SetInitDelay(8);
  Boot();
  ASSERT_GT(StepUntil([&] { return LevelIsActive(); }), 4.9f);
  EXPECT_FALSE(LevelLoader::AnalyticsInitialized());
  Analytics::Design("Buy", "EnterTable", "1", true, true);  // queued from the level meanwhile
  // One more second brings the clock to about 6 s, still short of the publisher's 8.
  Step(60);
  EXPECT_TRUE(Sent().empty());
  // Three queued entries become five lines below: one for the level start and two each for
  // `Level_started` and `Buy`.
  EXPECT_EQ(Analytics::EventsQueue().size(), 3u);

  ASSERT_GT(StepUntil([] { return LevelLoader::AnalyticsInitialized(); }), 0);
  Step(3);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0], R"(publisher level_start  {"level":1})");
  EXPECT_EQ(sent[1], R"(event custom Level_started {"Level":"1","Playtime":"0"})");
  EXPECT_EQ(sent[3], R"(event custom Buy {"Level":"1","EnterTable":"1","Playtime":"0"})");
}

// The level number is the saved index + 1, held at the int limit for the largest index a save
// can hold (it must not wrap to a negative number).
TEST_F(LevelLoaderTest, ASavedLevelBeyondTheListIsReportedAsSavedThenWrapsToTheFirst) {
  const std::pair<int, const char*> cases[] = {{3, "4"}, {2147483647, "2147483647"}};
  for (auto [saved, number] : cases) {
    SCOPED_TRACE(number);
    TearDown();  // a fresh run each time
    engine = std::make_unique<engine::Engine>();
    // A new disk keeps anything saved in one case from reaching the next.
    disk = std::make_shared<engine::MemoryFileSystem>();
    SetUp();
    SaveFile::Instance().level = saved;
    Boot();
    ASSERT_GT(StepUntil([&] { return LevelIsActive(); }), 0);
    Step(3);
    // With one level in the list, index 3 becomes 0 in the save, yet the reports below still carry
    // 4, the number from before the wrap.
    EXPECT_EQ(SaveFile::Instance().level, 0);
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::string(R"(publisher level_start  {"level":)") + number + "}");
    EXPECT_EQ(sent[1], std::string(R"(event custom Level_started {"Level":")") + number + R"(","Playtime":"0"})");
  }
}

TEST_F(LevelLoaderTest, ResetGameClearsTheSaveAndBootsAgain) {
  Boot();
  ASSERT_GT(StepUntil([&] { return LevelIsActive(); }), 0);
  Step(30);
  // The same reference is read again after the reset, so the save has to be cleared in place, not
  // replaced by another object.
  SaveFile& save = SaveFile::Instance();
  save.CreateCachedLevelData();
  save.money() = 500;
  save.AddProgress("Graduation");
  save.playMinutes = 3;
  // Drops the first boot's lines, so the indexes below start at the reset's own reports.
  engine::SdkEventLog::Get().ClearLines();
  LevelLoader* first = loaderRef->Instance();
  // Kept as an id because the loader is destroyed with its scene: its pointer must not be used
  // then, and a new object could reuse the address.
  const auto firstId = first->GetInstanceID();

  first->ResetGame();
  EXPECT_EQ(Fill().FillAmount(), 0.0f);
  float alphaWhenUnloaded = -1;
  // Records the alpha on the first frame without the level, which shows whether the screen was
  // already opaque when the level went.
  ASSERT_GT(StepUntil([&] {
              if (engine->Scenes().GetSceneByName("Level")) return false;
              alphaWhenUnloaded = Screen().Alpha();
              return true;
            }),
            0.3f);
  EXPECT_EQ(alphaWhenUnloaded, 1.0f);  // the screen covered the game before the level went

  // The boot scene itself is replaced: a new loader starts over with the cleared save.
  ASSERT_GT(StepUntil([&] { return loaderRef->Instance() && loaderRef->Instance()->GetInstanceID() != firstId; }), 0);
  ASSERT_GT(StepUntil([&] { return LevelIsActive(); }), 0);
  Step(3);
  EXPECT_EQ(save.level, 0);
  EXPECT_EQ(save.playMinutes, 0);
  EXPECT_TRUE(save.levelData.empty());

  const auto sent = Sent();
  // Completion and start each send three lines. The completion still reports the 3 minutes played,
  // so it is built before the save is cleared; the start reports 0.
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0], R"(publisher level_complete  {"level":1})");
  EXPECT_EQ(sent[1], R"(event custom Level_completed {"Level":"1","Playtime":"3"})");
  EXPECT_EQ(sent[3], R"(publisher level_start  {"level":1})");
  EXPECT_EQ(sent[4], R"(event custom Level_started {"Level":"1","Playtime":"0"})");
}

TEST_F(LevelLoaderTest, AMissingOrEmptyLevelListIsLoggedAndTheBootGoesOn) {
  const char* lists[] = {"null", "\"EmptyLevels\""};
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    TearDown();
    engine = std::make_unique<engine::Engine>();
    SetUp();
    auto empty = std::make_unique<LevelListSO>();
    engine::AssetDatabase::Get().Add("EmptyLevels", std::move(empty));
    std::string boot = kBootScene;
    // The 8 characters are the name with its quotes, so `null` lands as a bare JSON null and the
    // other entry brings its own quotes.
    boot.replace(boot.find("\"Levels\""), 8, list);
    sceneTexts["Boot"] = boot;
    // The capture outlives each engine, so without this an error from the first case would satisfy
    // the second.
    log.Clear();
    Boot();
    Step(20);
    EXPECT_EQ(engine->Scenes().GetSceneByName("Level"), nullptr);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(Sent().size(), 3u);  // the level-start reports still go out
  }
}

// Lists that would load scenes without end, or name no level, are refused as the content loads.
TEST_F(LevelLoaderTest, AListOrALoaderThatWouldLoadScenesWithoutEndIsRefused) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"_levels": [{"name": "Level"}, {"name": "Boot"}]})",
       "<fields>: at /_levels/1: the boot scene 'Boot' cannot be a level"},
      {R"({"_levels": [{"name": "Startup"}]})",
       "<fields>: at /_levels/0: expected a level scene of the build list (Level)"},
      {R"({"_levels": [{"name": "Elsewhere"}]})", "got 'Elsewhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    LevelListSO list;
    // A successful load returns an empty string, in which the expected text cannot be found, so
    // accepting a bad list fails here too.
    EXPECT_NE(testsupport::LoadFields(list, c.fields).find(c.expected), std::string::npos)
        << testsupport::LoadFields(list, c.fields);
  }

  // A level scene with a loader of its own: the level fails to load, naming the file and place.
  sceneTexts["Level"] = kBootScene;
  Boot();
  Step(20);
  EXPECT_EQ(engine->Scenes().GetSceneByName("Level"), nullptr);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error,
                   "Level: at /objects/0/components/0/fields: a LevelLoader belongs in the boot scene 'Boot' only"))
      << [&] {
           // Evaluated only when the expectation fails, to print every captured message.
           std::string all;
           for (auto& e : log.Entries()) all += "\n" + e.message;
           return all;
         }();
  EXPECT_EQ(engine->Scenes().SceneCount(), 1);  // the boot scene alone: nothing loads on top of it
}
