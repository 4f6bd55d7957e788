// The shipped campus as loaded: every pile keeps its own save entry, and every progress name the
// tables and the quest line ask about is raised somewhere in the level (by a plate's purchase or
// a progress caller, the students' own callers included), so no plate, quest or level milestone
// waits for a counter that nothing can raise. (That every reference resolves is the loader's own
// check: the campus loads with no error; that every quest can be reached from a new save, the
// bot's full run shows.)

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/UpgradeModule.h"
#include "game/Quests/QuestListSO.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/PlayerLevelProgressSO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/UnlockListSO.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST(CampusContent, PilesKeepTheirOwnSaveEntriesAndEveryAskedProgressIsRaisedSomewhere) {
  game::EnsureGameTypesRegistered();
  engine::LogCapture log;
  engine::Engine engine;
  auto disk = std::make_shared<engine::MemoryFileSystem>();
  std::string error;
  disk->CreateDirectories("/player", error);
  engine::Files::Get().SetFileSystem(disk);
  engine::Files::Get().SetPersistentDataPath("/player");
  ASSERT_TRUE(engine::InstallContent(engine, engine::ContentLoader::DefaultRoot()));
  engine.Scenes().LoadSceneImmediate(engine.Scenes().BuildList()[0]);
  engine.Scenes().LoadScene(1);
  for (int i = 0; i < 30 && !engine.FindObjectOfType<game::UpgradeModule>(true); ++i) engine.Step(kFrame);
  ASSERT_NE(engine.FindObjectOfType<game::UpgradeModule>(true), nullptr) << "the campus did not load";

  std::set<std::string> pileIds;
  for (auto* pile : engine.FindObjectsOfType<game::MoneyStack>(true)) {
    EXPECT_FALSE(pile->GetId().empty()) << pile->GetGameObject().GetName() << " has no save id";
    EXPECT_TRUE(pileIds.insert(pile->GetId()).second) << "two piles share the save id " << pile->GetId();
  }

  // Raised: every plate's counter, every caller in the level and in the student template.
  std::set<std::string> raised;
  for (auto* module : engine.FindObjectsOfType<game::UpgradeModule>(true)) raised.insert(module->Progress());
  for (auto* caller : engine.FindObjectsOfType<game::ProgressCaller>(true)) raised.insert(caller->GetProgressName());
  if (const engine::Template* student = engine::Template::Find("Student")) {
    engine::GameObject& copy = engine::Instantiate(*student);
    for (auto* caller : copy.GetComponentsInChildren<game::ProgressCaller>(true))
      raised.insert(caller->GetProgressName());
    engine.Destroy(&copy);
  }
  raised.insert("TutorialDone");  // the quest line raises its own end-of-tutorial step

  auto& assets = engine::AssetDatabase::Of(engine);
  auto expectRaised = [&](const std::string& name, const std::string& where) {
    if (name.empty()) return;
    EXPECT_TRUE(raised.count(name)) << where << " asks for '" << name << "', which nothing raises";
  };
  for (auto& item : assets.Get<game::PriceListSO>("PriceList")->Items()) expectRaised(item.Progress, "the price list");
  for (const auto& row : assets.Get<game::UnlockListSO>("UnlockList")->List) {
    expectRaised(row.Progress, "the unlock list");
    for (const auto& c : row.GetConditions()) expectRaised(c.Progress, "the unlock list (" + row.Progress + ")");
  }
  for (const auto& item : assets.Get<game::PlayerLevelProgressSO>("PlayerLevels")->Items)
    expectRaised(item.Progress.value_or(""), "the player levels");
  for (const auto& quest : assets.Get<game::QuestListSO>("QuestList")->Quests) {
    if (quest.SubQuests.empty()) expectRaised(quest.QuestData.Condition, "quest " + quest.Name());
    for (const auto& step : quest.SubQuests) expectRaised(step.Condition, "quest " + quest.Name());
    if (quest.QuestData.ShouldWaitCondition) expectRaised(quest.QuestData.WaitingCondition, "quest " + quest.Name());
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}
