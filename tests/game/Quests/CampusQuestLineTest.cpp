/*
 * Checks the quest catalogue and price list under content/ first as data, then in play. The data
 * pass looks up the counters each step names among the price rows and the tutorial set. The play
 * pass lets the fixture's controller run the same quests until no step is current, then compares
 * the completion events sent with the number of steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/Content/AssetDatabase.h"
#include "game/Quests/QuestListSO.h"
#include "game/Scriptables/PriceListSO.h"
#include "tests/game/Quests/QuestLineFixture.h"

using namespace game;

namespace {

// The shipped catalogue, played through by raising each step's counter in turn.
struct CampusQuestLineTest : testsupport::QuestLineFixture {};

// Counters the campus raises for the tutorial (not bought at plates), and the line's own.
const std::set<std::string> kTutorialCounters{"StudentsAdmitted",    "TutorialStudentTaken", "TutorialStudentsInClass",
                                              "TutorialWantsToExit", "TutorialExitTake",     "StudentsGraduated",
                                              "TutorialDone"};

}  // namespace

TEST_F(CampusQuestLineTest, TheShippedLineNamesKnownCountersAndPlaysToTheEnd) {
  engine::AssetDatabase& assets = engine::AssetDatabase::Of(engine);
  assets.SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
  auto* shipped = assets.Get<QuestListSO>("QuestList");
  auto* shippedPrices = assets.Get<PriceListSO>("PriceList");
  ASSERT_TRUE(shipped && shippedPrices);
  // Build wires the controller to the fixture's own "Quests" and "Prices", so the shipped rows
  // must be copied into them before it runs.
  quests->Quests = shipped->Quests;
  prices->Items() = shippedPrices->Items();

  bool counter = false, waiting = false, subSteps = false, autoComplete = false;
  for (const Quest& q : quests->Quests) {
    subSteps = subSteps || !q.SubQuests.empty();
    autoComplete = autoComplete || q.AutoComplete;
    // A quest without sub-quests counts as one step, its own QuestData; the total at the end
    // counts the same way.
    const std::vector<QuestData> steps = q.SubQuests.empty() ? std::vector<QuestData>{q.QuestData} : q.SubQuests;
    for (const QuestData& s : steps) {
      SCOPED_TRACE(s.Name);
      counter = counter || s.IsCounter;
      waiting = waiting || s.ShouldWaitCondition;
      EXPECT_TRUE(prices->GetItem(s.Condition) || kTutorialCounters.count(s.Condition)) << s.Condition;
      if (s.ShouldWaitCondition) {
        EXPECT_TRUE(kTutorialCounters.count(s.WaitingCondition)) << s.WaitingCondition;
      }
      if (s.IsEarn) {
        EXPECT_TRUE(prices->GetItem(s.Condition)) << "a plate step needs a price row";
      }
    }
  }
  // Without a step of each kind in the catalogue, the play-through would pass without exercising
  // it.
  EXPECT_TRUE(counter && waiting && subSteps && autoComplete);
  EXPECT_EQ(quests->Quests.front().QuestData.Condition, "EnterTable");
  EXPECT_EQ(quests->Quests.back().QuestData.Condition, "Graduation");

  Build(R"("_startQuestsLineOnInit": true)");
  // Written straight to the save, so no progress event goes out. The loop raises only each step's
  // Condition, never its WaitingCondition.
  Save().progress()["TutorialWantsToExit"] = 1;
  // Ends the loop after 199 raises if a step never completes; the "Completed" check then fails
  // instead of the test hanging.
  int guard = 0;
  while (controller->CurrentQuestData() && ++guard < 200) {
    const QuestData& step = *controller->CurrentQuestData();
    // Level 3 with progress 1 raises twice; a level already reached still gets one raise, so that
    // an event is broadcast.
    Raise(step.Condition, std::max(1, step.Level - Save().GetProgress(step.Condition)));
  }
  EXPECT_EQ(Save().quest().value_or(""), "Completed");
  EXPECT_TRUE(log.Contains("Quest completed: TutorialDone"));
  const Trace sent = Analytics();
  const auto completions =
      std::count_if(sent.begin(), sent.end(), [](const std::string& e) { return e.rfind("QuestComplete", 0) == 0; });
  std::size_t steps = 0;
  for (const Quest& q : quests->Quests) steps += q.SubQuests.empty() ? 1 : q.SubQuests.size();
  EXPECT_EQ(static_cast<std::size_t>(completions), steps);
}
