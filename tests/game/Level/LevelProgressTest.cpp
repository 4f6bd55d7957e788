#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Routine.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/Level/LevelProgress.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/LevelUpUnlocksSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PlayerLevelProgressSO.h"
#include "game/UI/LevelUpUI.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Support/SceneText.h"

using game::LevelProgress;
using game::SaveFile;

namespace {

constexpr float kFrame = 1 / 60.0f;

// A reveal as the game's are: it frees the queue from a routine, after it started.
engine::Routine UnblockNextFrame() {
  co_await engine::NextFrame();
  game::UpgradeWatcher::UnblockQueue();
}

// The level counter with its caller, a reveal queue, the level-up window over the whole screen
// (three preview slots, continue anywhere) and the HUD view. Milestones: A at 1 and 2, B, C at 1,
// D, E, F at 1; levels at the 3rd and 5th. Level-up 1 pays 100 and opens five things, level-up 2
// pays 250 and opens one.
struct LevelProgressTest : ::testing::Test {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;
  // Build fills in these pointers. The scene and the asset database own the objects, so the
  // component pointers are replaced when the scene is rebuilt.
  LevelProgress* level = nullptr;
  game::LevelUpUI* window = nullptr;
  engine::CanvasGroup* group = nullptr;
  game::ProgressEvent* progress = nullptr;
  game::PlayerLevelUpEvent* levelUp = nullptr;
  game::MoneySO* money = nullptr;
  game::KeysSO* keys = nullptr;
  engine::Scene* scene = nullptr;
  // Numbers the scene names, so that a rebuilt scene does not reuse the name of the one before it.
  int scenes = 0;
  // Counts change notices from the money asset. It is kept apart from the balance because a reward
  // can be paid without a notice.
  int moneyTold = 0;
  int revealsRun = 0;

  void SetUp() override {
    std::string error;
    disk->CreateDirectories("/save", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    game::EnsureGameTypesRegistered();
    auto& assets = engine::AssetDatabase::Of(engine);
    assets.SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
    auto table = std::make_unique<game::PlayerLevelProgressSO>();
    for (auto [p, l] :
         std::vector<std::pair<const char*, int>>{{"A", 1}, {"A", 2}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}, {"F", 1}})
      table->Items.push_back({std::string(p), l});
    table->LevelUpAmounts = {3, 5};
    assets.Add("TestLevels", std::move(table));
    auto unlocks = std::make_unique<game::LevelUpUnlocksSO>();
    game::LevelUpUnlockItems first;
    for (const char* n : {"Cooking", "Eating", "Flying", "Fight", "Room3"})
      first.Items.push_back({n, std::string("pic_") + n, n});
    first.Reward = 100;
    game::LevelUpUnlockItems second;
    second.Items.push_back({"Graduation", "pic_Graduation", "Graduation"});
    second.Reward = 250;
    unlocks->Items = {first, second};
    assets.Add("TestUnlocks", std::move(unlocks));
    Save().CreateCachedLevelData();
  }

  static SaveFile& Save() { return SaveFile::Instance(); }

  void Build() {
    if (scene) {  // one scene at a time: the last one goes first
      engine.Scenes().UnloadSceneAsync(scene->Name());
      Run(0.1f);
    }
    auto slot = [](const std::string& kind, int i) {
      const std::string n = kind + std::to_string(i);
      return R"({"id": ")" + n + R"(", "name": ")" + n + R"(", "components": [{"type": ")" +
             (kind == "pic" ? "Image" : "Text") + R"(", "fields": {"_raycastTarget": false}}]})";
    };
    std::string slots;
    for (int i = 0; i < 3; ++i) slots += slot("pic", i) + ", " + slot("name", i) + ", ";
    scene = testsupport::LoadSceneText(engine, R"({"objects": [
      {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
      {"id": "level", "name": "Level", "components": [
        {"type": "ProgressCaller", "fields": {"_progress": "PlayerLevel", "_onProgressUpdated": "ProgressEvent"}},
        {"type": "LevelProgress", "fields": {"_settings": "TestLevels", "_progressEvent": "ProgressEvent",
          "_playerLevelUpEvent": "PlayerLevelUpEvent", "_levelUpProgress": "level", "_keys": "Keys"}},
        {"type": "LevelProgressRefSetter", "fields": {"_scriptable": "LevelProgressRef"}}]},
      {"id": "window", "name": "Window", "components": [
        {"type": "Canvas"}, {"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "Image"}, {"type": "Button"},
        {"type": "LevelUpUI", "fields": {"_unlocks": "TestUnlocks", "_playerLevelUpEvent": "PlayerLevelUpEvent",
          "_preview": ["pic0", "pic1", "pic2"], "_name": ["name0", "name1", "name2"], "_rewardText": "reward",
          "_money": "Money", "_canvasGroup": "window", "_andMore": "more", "_levelText": "levelText", "_continueButton": "window"}}],
       "children": [)" + slots + R"(
         {"id": "more", "name": "More"}, {"id": "reward", "name": "Reward", "components": [{"type": "Text", "fields": {"_raycastTarget": false}}]},
         {"id": "levelText", "name": "LevelText", "components": [{"type": "Text", "fields": {"_raycastTarget": false}}]}]},
      {"name": "Hud", "components": [{"type": "LevelProgressView", "fields": {"_levelProgressRef": "LevelProgressRef",
         "_level": "hudLevel", "_progressAmount": "hudAmount", "_fillBar": "hudBar", "_levelUpEvent": "PlayerLevelUpEvent"}}],
       "children": [{"id": "hudLevel", "name": "HudLevel", "components": [{"type": "Text"}]},
                    {"id": "hudAmount", "name": "HudAmount", "components": [{"type": "Text"}]},
                    {"id": "hudBar", "name": "HudBar", "components": [{"type": "Image", "fields": {"_type": "Filled"}}]}]}]})",
                                       "Levels" + std::to_string(++scenes));
    if (!scene)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.message;
    ASSERT_NE(scene, nullptr);
    level = testsupport::FindComponent<LevelProgress>(engine, "Level");
    window = testsupport::FindComponent<game::LevelUpUI>(engine, "Window");
    group = testsupport::FindComponent<engine::CanvasGroup>(engine, "Window");
    auto& assets = engine::AssetDatabase::Of(engine);
    progress = assets.Get<game::ProgressEvent>("ProgressEvent");
    levelUp = assets.Get<game::PlayerLevelUpEvent>("PlayerLevelUpEvent");
    money = assets.Get<game::MoneySO>("Money");
    keys = assets.Get<game::KeysSO>("Keys");
    ASSERT_TRUE(level && window && group && progress && levelUp && money && keys);
    money->Load();
    money->OnValueChanged.Subscribe(this, [this] { ++moneyTold; });
    Run(0.05f);  // the view finds the level
  }
  void Buy(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) Save().AddProgress(name);
    progress->Invoke(name);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  void QueueReveal() {
    game::UpgradeWatcher::Enqueue([this] {
      ++revealsRun;
      game::UpgradeWatcher::RunRoutine(UnblockNextFrame());
    });
  }
  std::string SavedBytes() {
    std::string error;
    return disk->Read("/save/settings.data", error).value_or("");
  }
  std::string TextOf(const std::string& name) {
    return testsupport::FindComponent<engine::Text>(engine, name)->GetText();
  }
  std::string SpriteOf(const std::string& name) {
    return testsupport::FindComponent<engine::Image>(engine, name)->Sprite();
  }
  bool Active(const std::string& name) { return testsupport::FindObject(engine, name)->ActiveSelf(); }
  static bool Continue() { return engine::UiRaycaster::ClickAt({640, 360}); }
  // Runs every queued analytics send and returns the event SDK's lines named `name`.
  std::vector<nlohmann::ordered_json> Sent(const std::string& name) {
    auto& queue = game::Analytics::EventsQueue();
    while (!queue.empty()) {
      auto send = std::move(queue.front());
      queue.pop_front();
      send();
    }
    std::vector<nlohmann::ordered_json> found;
    for (const std::string& l : engine::SdkEventLog::Get().Lines()) {
      auto j = nlohmann::ordered_json::parse(l);
      if (j["sdk"] == "event" && j["name"] == name) found.push_back(j);
    }
    return found;
  }
};

}  // namespace

TEST_F(LevelProgressTest, MilestonesCountOnceAtTheirExactLevelAndThresholdsGainLevels) {
  Build();
  Buy("A");     // A at 1
  Buy("C", 2);  // C jumps from 0 to 2: its milestone at 1 is skipped for good
  Buy("A");     // A at 2
  EXPECT_EQ(level->CountedMilestones(), 2);
  EXPECT_EQ(level->PlayerLevel(), 0);
  EXPECT_NEAR(level->GetCurrentProgress(), 2.0f / 3.0f, 1e-6f);
  EXPECT_EQ(TextOf("HudAmount"), "2/3");

  Save().progress().Remove("A");  // removed and raised again: A at 1 was counted already
  Buy("A");
  EXPECT_EQ(level->CountedMilestones(), 2);

  Buy("B");  // the third: level 1 (shown 2), with one key
  EXPECT_EQ(level->PlayerLevel(), 1);
  EXPECT_EQ(keys->Value(), 1);
  EXPECT_EQ(level->GetProgressAmountFormatted(), "3/5");
  EXPECT_FLOAT_EQ(level->GetCurrentProgress(), 0.0f);
  EXPECT_EQ(TextOf("HudLevel"), "2");

  Buy("D");
  Buy("E");  // the fifth: level 2, the last one
  EXPECT_EQ(level->PlayerLevel(), 2);
  EXPECT_TRUE(level->IsMaxLevel());
  Buy("F");  // still recorded at the maximum, no level gained
  EXPECT_EQ(level->CountedMilestones(), 6);
  EXPECT_EQ(level->PlayerLevel(), 2);
  EXPECT_EQ(keys->Value(), 2);
  EXPECT_EQ(TextOf("HudLevel"), "3");
  EXPECT_FALSE(Active("HudAmount"));
  EXPECT_FLOAT_EQ(testsupport::FindComponent<engine::Image>(engine, "HudBar")->FillAmount(), 1.0f);
  EXPECT_EQ(Sent("LevelUp").size(), 2u);
}

TEST_F(LevelProgressTest, ALevelUpGivesTheKeyBeforeItsBroadcastSavesAfterItAndReportsIt) {
  Build();
  Save().playMinutes = 4;
  Buy("A");
  Buy("A");
  const std::string before = SavedBytes();
  std::vector<std::string> trace;
  levelUp->Subscribe(static_cast<const engine::Object*>(nullptr), [&] {
    trace.push_back("broadcast keys=" + std::to_string(keys->Value()) + " level=" +
                    std::to_string(level->PlayerLevel()) + (SavedBytes() == before ? " unsaved" : " saved"));
  });
  Buy("B");
  EXPECT_EQ(trace, (std::vector<std::string>{"broadcast keys=1 level=1 unsaved"}));
  EXPECT_NE(SavedBytes(), before);

  SaveFile::DestroyInstance();  // what the next start reads
  EXPECT_EQ(Save().GetProgress("PlayerLevel"), 1);
  ASSERT_EQ(Save().playerLevelItems().size(), 3u);
  EXPECT_EQ(*Save().playerLevelItems()[2].Progress, "B");

  const auto sent = Sent("LevelUp");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["params"].dump(), R"({"Level":"1","PlayerLevel":"1","Playtime":"4"})");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Player level 2 reached with 3 milestones"));
}

TEST_F(LevelProgressTest, TheWindowPaysTheRewardSilentlyAndTheDisplayCatchesUpOnContinue) {
  Build();
  Buy("A");
  Buy("A");
  QueueReveal();  // a reveal waiting before the level-up runs as usual
  // Six frames let the reveal run and free the queue on the following frame, so the level-up does
  // not have to wait behind it.
  Run(0.1f);
  ASSERT_EQ(revealsRun, 1);
  Buy("B");
  // Queued behind the level-up, this reveal shows below how long the queue is held.
  QueueReveal();
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(money->Value(), 100);  // in the balance at once ...
  EXPECT_EQ(moneyTold, 0);         // ... but the display is not told
  EXPECT_EQ(TextOf("LevelText"), "2");
  EXPECT_EQ(TextOf("Reward"), "100");
  // Three slots for five unlocks: the first three, and "and more".
  EXPECT_EQ(SpriteOf("pic2"), "pic_Flying");
  EXPECT_EQ(TextOf("name0"), "Unlock\nCooking");
  EXPECT_TRUE(Active("More"));

  Run(0.2f);  // before the fade-in starts the window takes no press
  EXPECT_FALSE(Continue());
  Run(0.5f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(revealsRun, 1);  // held while shown

  ASSERT_TRUE(Continue());
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(moneyTold, 1);
  EXPECT_EQ(money->Value(), 100);
  Run(1.0f);  // the level-up's own pause holds the queue 1.5 s after its turn
  // 1.0 s after the press is short of the 1.5 s pause; the next run brings it to 1.7 s, and the
  // reveal goes through.
  EXPECT_EQ(revealsRun, 1);
  Run(0.7f);
  EXPECT_EQ(revealsRun, 2);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(LevelProgressTest, ALevelGainedWhileTheWindowShowsKeepsItsRewardAndShowsNext) {
  Build();
  for (const char* p : {"A", "A", "B"}) Buy(p);
  Run(1.0f);
  for (const char* p : {"D", "E"}) Buy(p);  // the second level-up under the open window
  // 100 + 250: the second reward is paid at once, although the window still shows the first level.
  EXPECT_EQ(money->Value(), 350);
  EXPECT_EQ(window->ShownLevel(), 1);
  EXPECT_EQ(TextOf("LevelText"), "2");

  ASSERT_TRUE(Continue());
  // One notice per press, even though the balance already includes both rewards.
  EXPECT_EQ(moneyTold, 1);
  EXPECT_EQ(window->ShownLevel(), 2);  // the next level's turn, its reward already in
  EXPECT_EQ(TextOf("LevelText"), "3");
  EXPECT_EQ(TextOf("Reward"), "250");
  EXPECT_EQ(SpriteOf("pic0"), "pic_Graduation");
  EXPECT_EQ(SpriteOf("pic1"), "pic_Eating");  // slots beyond the entry keep what they had
  EXPECT_FALSE(Active("More"));
  EXPECT_FALSE(Continue());  // not pressable again until its fade-in starts
  QueueReveal();
  Run(1.0f);
  // The second window holds the queue just as the first did.
  EXPECT_EQ(revealsRun, 0);
  ASSERT_TRUE(Continue());
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(money->Value(), 350);
  EXPECT_EQ(moneyTold, 2);
}

// The balance stops at the int limit: a reward past it would wrap it to about -2^31.
TEST_F(LevelProgressTest, ARewardPastTheIntLimitHoldsTheBalanceThere) {
  Save().money() = 2147483647 - 50;
  Build();
  for (const char* p : {"A", "A", "B"}) Buy(p);
  EXPECT_EQ(money->Value(), 2147483647);
  EXPECT_EQ(Save().money(), 2147483647);
}

TEST_F(LevelProgressTest, TheViewRebuildsFromTheSave) {
  struct Case {
    int counted, levelCounter;
    const char* level;
    const char* amount;  // null: hidden
    float fill;
  };
  // An edited save's extreme levels show without overflowing: the highest stays the highest (the
  // shown level stops at the int limit), the lowest takes the first thresholds.
  for (const Case c :
       {Case{0, 0, "1", "0/3", 0.0f}, Case{4, 1, "2", "4/5", 0.5f}, Case{6, 2, "3", nullptr, 1.0f},
        Case{6, 2147483647, "2147483647", nullptr, 1.0f}, Case{2, -2147483648, "-2147483647", "2/3", 0.0f}}) {
    SCOPED_TRACE(c.counted);
    Save().playerLevelItems().assign(static_cast<std::size_t>(c.counted), game::PlayerLevelItem{std::string("X"), 1});
    Save().progress()["PlayerLevel"] = c.levelCounter;
    Build();
    EXPECT_EQ(TextOf("HudLevel"), c.level);
    EXPECT_EQ(Active("HudAmount"), c.amount != nullptr);
    if (c.amount) {
      EXPECT_EQ(TextOf("HudAmount"), c.amount);
    }
    EXPECT_FLOAT_EQ(testsupport::FindComponent<engine::Image>(engine, "HudBar")->FillAmount(), c.fill);
  }
}

// Checks the tables in the content folder instead of the ones made in SetUp, and needs no scene.
// An uneven edit, such as a new threshold without its unlock entry, fails here.
TEST_F(LevelProgressTest, TheCampusTablesLoadWithOneWindowEntryPerLevelUp) {
  auto& assets = engine::AssetDatabase::Of(engine);
  auto* levels = assets.Get<game::PlayerLevelProgressSO>("PlayerLevels");
  auto* unlocks = assets.Get<game::LevelUpUnlocksSO>("LevelUpUnlocks");
  ASSERT_TRUE(levels && unlocks);
  EXPECT_EQ(unlocks->Items.size(), levels->LevelUpAmounts.size());
  EXPECT_LE(levels->LevelUpAmounts.back(), static_cast<int>(levels->Items.size()));  // the last level is reachable
  // Ascending order is also what makes back() above the highest threshold.
  EXPECT_TRUE(std::is_sorted(levels->LevelUpAmounts.begin(), levels->LevelUpAmounts.end()));
}
