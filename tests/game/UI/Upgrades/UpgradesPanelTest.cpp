#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Routine.h"
#include "engine/Core/Transform.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/Level/UpgradeModule.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "game/UI/ScreenReadout.h"
#include "game/UI/Upgrades/UpgradesItem.h"
#include "game/UI/Upgrades/UpgradesPanel.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Support/SceneText.h"

using game::SaveFile;
using game::UpgradesItem;

namespace {

constexpr float kFrame = 1 / 60.0f;

// Stands for a reveal that takes a frame to play. The queue is released only when it ends.
engine::Routine UnblockNextFrame() {
  co_await engine::NextFrame();
  game::UpgradeWatcher::UnblockQueue();
}

// A panel plate at the origin (the player 10 m east, a worker 10 m west) with its close shot and
// visit counter, and the panel over the whole screen, sliding from 720 below to 0, with two
// rows: capacity (costs 0, 50, 200; player levels 1, 2, 3 as shown) on the left half, its
// buy button in the lower half, and speed (30, raised only while "SpeedAllowed" is reached) on
// the right half.
struct UpgradesPanelTest : ::testing::Test {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;
  game::UpgradesPanel* panel = nullptr;
  game::ProgressEvent* progress = nullptr;
  game::MoneySO* money = nullptr;
  int revealsRun = 0;

  void SetUp() override {
    std::string error;
    disk->CreateDirectories("/save", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    game::EnsureGameTypesRegistered();
    auto& assets = engine::AssetDatabase::Of(engine);
    assets.SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
    AddAsset<game::PriceListSO>("TestPrices", R"({"_items": [{"Progress": "PlayerCapacity", "Costs": [0, 50, 200]},
                                                          {"Progress": "PlayerSpeed", "Costs": [30]}]})");
    AddAsset<game::UpgradesUnlockLevelsSO>(
        "TestUnlockLevels", R"({"_items": [{"Progress": "PlayerCapacity", "PlayerLevelsToUnlock": [1, 2, 3]}]})");
    AddAsset<game::UnlockListSO>("TestUnlocks", R"({"List": []})");
    Save().CreateCachedLevelData();
  }

  template <class T>
  void AddAsset(const std::string& name, const std::string& json) {
    auto asset = std::make_unique<T>();
    std::string error;
    ASSERT_TRUE(engine::ContentLoader::LoadFieldsFromText(
        json, [&](engine::FieldReader& r) { asset->Load(r); }, &error))
        << error;
    engine::AssetDatabase::Of(engine).Add(name, std::move(asset));
  }

  static SaveFile& Save() { return SaveFile::Instance(); }

  // A copy of the campus's row template, on the left or right half of the panel.
  static std::string Row(const std::string& id, const std::string& progress, const std::string& callerFields, float x0,
                         float x1) {
    return R"({"id": ")" + id + R"(", "template": "UpgradesRow", "overrides": {
        "": {"RectTransform": {"_anchorMin": [)" +
           std::to_string(x0) + R"(, 0], "_anchorMax": [)" + std::to_string(x1) + R"(, 1]}},
        "caller": {"_progress": ")" +
           progress + R"(")" + callerFields + R"(},
        "item": {"_priceList": "TestPrices", "_upgradesUnlockLevels": "TestUnlockLevels"}}})";
  }

  void Build() {
    const std::string leader =
        R"({"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},)";
    const std::string text =
        R"({"objects": [
      {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
      {"id": "visits", "name": "Visits", "components": [{"type": "ProgressCaller", "fields": {"_progress": "PanelVisits", "_onProgressUpdated": "ProgressEvent"}}]},
      {"id": "module", "name": "Module", "components": [{"type": "UpgradeModule", "fields": {"_onProgressUpdated": "ProgressEvent",
        "_unlockList": "TestUnlocks", "_progress": "PanelPlate"}}]},
      {"id": "closeCam", "name": "CloseCam", "active": false, "components": [{"type": "VirtualCamera"}]},
      {"id": "plate", "name": "Plate", "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
        {"type": "ActivationPlate", "fields": {"_activationTime": 0}},
        {"type": "UpgradesActivator", "fields": {"_activationPlate": "plate", "_upgradesPanel": "UpgradesPanelRef", "_camera": "closeCam"}},
        {"type": "UpgradesPanelActivator", "fields": {"_activationPlate": "plate", "_upgradeModule": "module", "_onOpenProgress": "visits"}}]},
      {"name": "Player", "position": [10, 0, 0], "components": [)" +
        leader + R"( {"type": "Leader", "fields": {"_isPlayer": true}}]},
      {"name": "Worker", "position": [-10, 0, 0], "components": [)" +
        leader + R"( {"type": "Leader", "fields": {"_allowedActivitiesToTake": ["Room"]}}]},
      {"name": "Ui", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"id": "panel", "name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0], "_anchoredPosition": [0, -720]}},
          {"type": "UpgradesPanel", "fields": {"_canvas": "panel", "_minMaxY": [-720, 0], "_items": ["cap", "speed"],
            "_capacityProgress": "cap", "_capacityUpgradeImage": "marker", "_progressEvent": "ProgressEvent"}},
          {"type": "UpgradesPanelRefSetter", "fields": {"_scriptable": "UpgradesPanelRef"}}],
         "children": [)" +
        Row("cap", "PlayerCapacity", "", 0, 0.5f) + ", " +
        Row("speed", "PlayerSpeed", R"(, "_callOnlyIfHasCondition": true, "_condition": "SpeedAllowed")", 0.5f, 1) +
        R"(,
           {"id": "marker", "name": "Marker", "components": [{"type": "Image", "fields": {"_raycastTarget": false}}]}]}]}]})";
    ASSERT_NE(testsupport::LoadSceneText(engine, text, "Panel"), nullptr)
        << (log.Entries().empty() ? "" : log.Entries().back().message);
    panel = testsupport::FindComponent<game::UpgradesPanel>(engine, "Panel");
    auto& assets = engine::AssetDatabase::Of(engine);
    progress = assets.Get<game::ProgressEvent>("ProgressEvent");
    money = assets.Get<game::MoneySO>("Money");
    ASSERT_TRUE(panel && progress && money);
    Run(0.05f);
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  void Move(const std::string& name, float x) {
    testsupport::FindObject(engine, name)->GetTransform().SetPosition({x, 0, 0});
  }
  void Raise(const std::string& name) {
    Save().AddProgress(name);
    progress->Invoke(name);
  }
  void QueueReveal() {
    game::UpgradeWatcher::Enqueue([this] {
      ++revealsRun;
      game::UpgradeWatcher::RunRoutine(UnblockNextFrame());
    });
  }
  bool Active(const std::string& name) { return testsupport::FindObject(engine, name)->ActiveSelf(); }
  // A part of a row ("Cost", "Button" ...), by its name under the row.
  engine::GameObject& Part(const std::string& row, const std::string& part) {
    engine::Transform* t = testsupport::FindObject(engine, row)->GetTransform().Find(part);
    EXPECT_NE(t, nullptr) << row << "/" << part;
    return t->GetGameObject();
  }
  bool Active(const std::string& row, const std::string& part) { return Part(row, part).ActiveSelf(); }
  std::string TextOf(const std::string& row, const std::string& part) {
    return Part(row, part).GetComponent<engine::Text>()->GetText();
  }
  float Fill(const std::string& row) { return Part(row, "FillBack/Fill").GetComponent<engine::Image>()->FillAmount(); }
  float PanelY() { return testsupport::FindComponent<engine::RectTransform>(engine, "Panel")->AnchoredPosition().y; }
  float MarkerScale() { return testsupport::FindObject(engine, "Marker")->GetTransform().LocalScale().x; }
  engine::Button& ButtonOf(const std::string& row) { return *Part(row, "Button").GetComponent<engine::Button>(); }
  // Presses the buy button of the left (capacity) or right (speed) row through the UI input: the
  // button runs along the row's bottom, its middle 66 canvas units up (44 pixels here).
  static bool Press(const std::string& row) {
    return engine::UiRaycaster::ClickAt({row == "cap" ? 320.0f : 960.0f, 44.0f});
  }
  void SetMoney(int value) { money->SetValue(value); }
  // The row's visible state: which of cost/icon/no-icon/free/max/locked/button are shown.
  std::string State(const std::string& row) {
    std::string s;
    for (const char* part : {"Cost", "Icon", "NoIcon", "Free", "Max", "Locked", "Button"})
      if (Active(row, part)) s += std::string(s.empty() ? "" : " ") + part;
    if (Active(row, "Button") && !ButtonOf(row).Interactable()) s += "(off)";
    return s;
  }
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

TEST_F(UpgradesPanelTest, OnlyThePlayerOpensThePanelAndLeavingClosesIt) {
  Build();
  int closed = 0;
  // Counts closings, so a repeated or needless one would show up as well as a missing one.
  panel->OnClosed.Subscribe(this, [&] { ++closed; });
  Move("Worker", 0);
  Run(0.5f);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(Active("CloseCam"));
  EXPECT_EQ(Save().GetProgress("PanelVisits"), 1);  // a visit is a visit, whoever makes it
  Move("Worker", -10);
  Run(0.1f);
  EXPECT_EQ(closed, 0);  // closing a closed panel does nothing

  Move("Player", 0);
  Run(0.5f);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_TRUE(Active("CloseCam"));
  EXPECT_FLOAT_EQ(PanelY(), 0.0f);
  EXPECT_TRUE(Press("cap"));  // the first capacity level is free
  EXPECT_EQ(Save().GetProgress("PlayerCapacity"), 1);

  Move("Player", 10);
  Run(0.5f);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Active("CloseCam"));
  EXPECT_FLOAT_EQ(PanelY(), -720.0f);
  EXPECT_FALSE(Press("cap"));  // slid away: nothing under the pointer
  EXPECT_EQ(Save().GetProgress("PanelVisits"), 2);
}

// What a person sees of the panel: nothing while it is parked below the screen (its rows are
// still laid out there), and once it is up each row's buy button with the row's texts, the price
// beside the button among them, greyed while the balance falls short.
TEST_F(UpgradesPanelTest, TheScreenShowsTheRowsAndTheirPricesOnlyWhileThePanelIsUp) {
  Build();
  game::ScreenReadout screen;
  auto seen = [&] {
    screen.Read(engine);
    std::string s;
    for (const auto& b : screen.buttons) {
      s += s.empty() ? "[" : " [";
      for (const std::string& t : b.texts) s += t + ";";
      s += b.pressable ? "]" : "](off)";
    }
    return s;
  };
  EXPECT_EQ(seen(), "");
  panel->Show(true);
  Run(0.1f);  // sliding up, the rows' middles not on the screen yet
  EXPECT_EQ(seen(), "");
  Run(0.3f);
  EXPECT_EQ(seen(), "[Free;] [30;](off)");
  SetMoney(40);
  Raise("SpeedAllowed");
  EXPECT_EQ(seen(), "[Free;] [30;]");
  ASSERT_EQ(screen.buttons.size(), 2u);
  EXPECT_TRUE(engine::UiRaycaster::ClickAt(screen.buttons[1].at));  // where it reads, it presses
  Run(0.5f);
  EXPECT_EQ(seen(), "[Free;] [Max;](off)");
  panel->Show(false);
  Run(0.3f);
  EXPECT_EQ(seen(), "");
}

TEST_F(UpgradesPanelTest, ARowShowsFreeCostLockAndMaxStates) {
  struct Case {
    int capacity, playerLevel, balance;
    const char* state;
    const char* cost;
    const char* lockLevel;
  };
  // Levels 0, 1, 2 cost 0, 50, 200 and need shown player levels 1, 2, 3 (counters 0, 1, 2).
  const Case cases[] = {
      {0, 0, 0, "Free Button", "", "1"},                   // free: no money icon, buyable with nothing
      {1, 0, 100, "Cost Icon Locked", "50", "2"},          // locked: no buy button, the level it needs
      {1, 1, 100, "Cost Icon Button", "50", "2"},          // covered
      {2, 2, 100, "Cost NoIcon Button(off)", "200", "3"},  // not covered
      {3, 2, 1000, "Max Button(off)", "", "3"},            // every level bought (the lock stays on the last entry)
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Save().progress()["PlayerCapacity"] = c.capacity;
    Save().progress()["PlayerLevel"] = c.playerLevel;
    SetMoney(c.balance);
    panel->Show(true);
    EXPECT_EQ(State("cap"), c.state);
    if (*c.cost) {
      EXPECT_EQ(TextOf("cap", "Cost"), c.cost);
    }
    EXPECT_EQ(TextOf("cap", "Locked/LockedLvl"), c.lockLevel);
    EXPECT_FLOAT_EQ(Fill("cap"), c.capacity / 3.0f);
    EXPECT_FALSE(Active("cap", "Rv"));  // no rewarded video is offered
    panel->Show(false);
  }
}

TEST_F(UpgradesPanelTest, ABuyTakesTheCostRaisesTheCounterAndALevelUpUnlocksTheOpenRow) {
  Save().progress()["PlayerCapacity"] = 1;
  Build();
  SetMoney(120);
  int upgrades = 0;
  engine::AssetDatabase::Of(engine)
      .Get<game::UpgradeEvent>("UpgradeEvent")
      ->Subscribe(static_cast<const engine::Object*>(nullptr), [&] { ++upgrades; });
  Move("Player", 0);
  Run(0.3f);
  EXPECT_EQ(State("cap"), "Cost Icon Locked");
  EXPECT_FALSE(Press("cap"));
  Raise("PlayerLevel");  // the level-up reaches the open row
  EXPECT_EQ(State("cap"), "Cost Icon Button");

  ASSERT_TRUE(Press("cap"));
  EXPECT_EQ(money->Value(), 70);
  EXPECT_EQ(Save().GetProgress("PlayerCapacity"), 2);
  EXPECT_EQ(upgrades, 1);
  EXPECT_EQ(State("cap"), "Cost NoIcon Locked");  // next: 200, not covered, needs shown level 3
  Run(0.3f);
  EXPECT_NEAR(Fill("cap"), 2 / 3.0f, 1e-5f);  // tweened up after the buy
  const auto sent = Sent("Upgrade");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["params"]["PlayerCapacity"], "2");

  // The speed row's caller refuses until "SpeedAllowed": no money is taken for nothing.
  EXPECT_EQ(State("speed"), "Cost Icon Button(off)");
  testsupport::FindComponent<UpgradesItem>(engine, "speed")->UpgradeClick();
  EXPECT_EQ(money->Value(), 70);
  EXPECT_EQ(Save().GetProgress("PlayerSpeed"), 0);
  Raise("SpeedAllowed");
  ASSERT_TRUE(Press("speed"));
  EXPECT_EQ(money->Value(), 40);
  EXPECT_EQ(Save().GetProgress("PlayerSpeed"), 1);
  EXPECT_EQ(State("speed"), "Max Button(off)");
}

TEST_F(UpgradesPanelTest, TheCapacityMarkerPulsesUntilTheFirstCapacityBroadcast) {
  Build();
  panel->Show(true);
  EXPECT_TRUE(panel->IsMarkerPulsing());
  Run(0.25f);
  EXPECT_GT(MarkerScale(), 1.0f);
  Raise("PlayerSpeed");  // another counter does not stop it
  EXPECT_TRUE(panel->IsMarkerPulsing());
  // Raised without a purchase, so it is the broadcast alone that stops the marker.
  Raise("PlayerCapacity");
  EXPECT_FALSE(panel->IsMarkerPulsing());
  EXPECT_EQ(MarkerScale(), 0.0f);
  panel->Show(false);
  // Reopening is the moment at which the pulse would start again.
  panel->Show(true);  // bought once: it does not show again
  EXPECT_FALSE(panel->IsMarkerPulsing());
  EXPECT_EQ(MarkerScale(), 0.0f);
}

TEST_F(UpgradesPanelTest, TheModulesPurchaseHoldsTheRevealQueueUntilThePlayerLeavesThePlate) {
  Build();
  Move("Player", 0);
  Run(0.3f);
  // Raised directly in place of a real purchase. It comes before QueueReveal because the queue
  // must already be held when the reveal arrives.
  testsupport::FindComponent<game::UpgradeModule>(engine, "Module")->OnUpgraded.Invoke();
  QueueReveal();
  // Much longer than a free queue needs, with the player still on the plate.
  Run(1.0f);
  EXPECT_EQ(revealsRun, 0);
  Move("Player", 10);
  Run(0.2f);
  EXPECT_EQ(revealsRun, 1);
}
