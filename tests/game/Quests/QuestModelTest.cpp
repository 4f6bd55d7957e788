/*
 * Loads small quest catalogues from JSON, writes progress counters straight into the save, and
 * checks what the quest model derives from the two. A quest holds no completion state of its own:
 * a changed counter alone moves its current step, its checkmarks and the choice of the next quest.
 * Failing a quest works the other way and edits the save. The last test fills the list from unlock
 * rules and a progress catalogue instead of JSON.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Log.h"
#include "game/Quests/QuestListSO.h"
#include "game/Scriptables/ProgressListSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "tests/engine/Support/LoadFields.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;
using Names = std::vector<std::string>;

namespace {

struct QuestModelTest : testsupport::StateFixture {
  QuestListSO list;

  // LoadFields returns an error text, empty on success. The return type stays void because
  // ASSERT_EQ needs it.
  void Catalogue(const std::string& quests) {
    ASSERT_EQ(testsupport::LoadFields(list, R"({"Quests": )" + quests + "}"), "");
  }
  // Overwrites the counter instead of adding to it: 1 followed by 2 leaves 2, not 3.
  void Set(const std::string& progress, int level) { Save().progress()[progress] = level; }
  // A null result becomes "none", so the end of the list compares and prints like a name.
  std::string NextAfter(const Quest* q) {
    const Quest* next = list.GetNextQuest(q);
    return next ? next->Name() : "none";
  }
};

}  // namespace

TEST_F(QuestModelTest, TheCurrentStepIsTheFirstNotDoneWhateverTheOrderSubStepsWereDoneIn) {
  Catalogue(R"([
    {"QuestData": {"Name": "Gate", "Condition": "Gate", "Level": 2}},
    {"_name": "Class", "SubQuests": [{"Name": "Take", "Condition": "Take"}, {"Name": "Drop", "Condition": "Drop"},
                                     {"Name": "Sit", "Condition": "Sit"}]}])");
  Quest& gate = list.Quests[0];
  Quest& klass = list.Quests[1];
  QuestData* current = nullptr;
  Names done;

  Set("Gate", 1);  // below its level
  EXPECT_TRUE(gate.TryGetCurrent(current, done));
  EXPECT_EQ(current, &gate.QuestData);
  EXPECT_EQ(done, Names{});
  Set("Gate", 2);
  EXPECT_TRUE(gate.IsCompleted());
  // The same variables are passed again to show that old results do not linger: current goes back
  // to null, and done is rebuilt, which is why "Gate" is gone when Class is asked below.
  EXPECT_FALSE(gate.TryGetCurrent(current, done));
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(done, Names{"Gate"});
  // Checkmarks count sub-steps only, so a quest with just its own step reports 0 of 0 even when
  // done.
  EXPECT_EQ(gate.GetCheckmarks(), (std::pair<int, int>{0, 0}));

  Set("Drop", 1);  // the second sub-step only
  EXPECT_TRUE(klass.TryGetCurrent(current, done));
  EXPECT_EQ(current->Name, "Take");
  EXPECT_EQ(done, Names{"Drop"});
  // The pair is total, then done: three sub-steps, of which only Drop is done.
  EXPECT_EQ(klass.GetCheckmarks(), (std::pair<int, int>{3, 1}));
  EXPECT_FALSE(klass.IsCompleted());
  Set("Take", 1);
  // A counter past the step's level still counts as done.
  Set("Sit", 5);
  EXPECT_TRUE(klass.IsCompleted());
  // The names come in list order, although Drop was done before Take.
  EXPECT_EQ(klass.GetCompletedNames(), (Names{"Take", "Drop", "Sit"}));
  EXPECT_EQ(klass.GetSubIndex("Sit"), 2);
  // An unknown name gives 0, the same as the first sub-step, so the result alone cannot tell them
  // apart.
  EXPECT_EQ(klass.GetSubIndex("Nowhere"), 0);
}

TEST_F(QuestModelTest, NextQuestSkipsWhatIsLockedSkippedOrDoneAndNeverLooksBack) {
  Catalogue(R"([
    {"QuestData": {"Name": "A", "Condition": "A"}},
    {"QuestData": {"Name": "Locked", "Condition": "L"}, "HasRequiredCondition": true, "RequiredCondition": "Key", "RequiredLevel": 2},
    {"QuestData": {"Name": "Skipped", "Condition": "S"}, "CheckForSkipCondition": true, "ConditionToSkip": "Skip"},
    {"QuestData": {"Name": "Done", "Condition": "D"}},
    {"QuestData": {"Name": "Last", "Condition": "Z"}}])");
  Set("Key", 1);
  Set("Skip", 1);
  Set("D", 1);
  // Key is 1 of the required 2, Skip is set and D is done, so the three quests between A and Last
  // are passed over.
  EXPECT_EQ(NextAfter(&list.Quests[0]), "Last");
  Set("Key", 2);  // unlocked now, but it lies before the current quest
  EXPECT_EQ(NextAfter(&list.Quests[2]), "Last");
  EXPECT_EQ(NextAfter(&list.Quests[0]), "Locked");
  EXPECT_EQ(NextAfter(nullptr), "A");  // not in the list: from the start
  // The search does not wrap round to the start.
  EXPECT_EQ(NextAfter(&list.Quests[4]), "none");
  Quest stranger;
  EXPECT_EQ(list.GetQuestIndex(&stranger), -1);
}

TEST_F(QuestModelTest, LookUpsByNameAndConditionTakeTheFirstMatchOwnStepFirst) {
  Catalogue(R"([
    {"_name": "Library", "QuestData": {"Name": "Own", "Condition": "Shelf"},
     "SubQuests": [{"Name": "Shelves", "Condition": "Shelf"}, {"Name": "Books", "Condition": "Book"}]},
    {"QuestData": {"Name": "Books", "Condition": "Book"}}])");
  EXPECT_EQ(list.FindQuest("Books"), &list.Quests[0]);  // a sub-step's name finds its quest
  EXPECT_EQ(list.FindQuest("Own"), nullptr);            // the own step of a quest with sub-steps is no name of it
  EXPECT_EQ(list.FindQuestData("Books"), &list.Quests[0].SubQuests[1]);
  // Unlike FindQuest, the step look-up does reach the own step of a quest with sub-steps.
  EXPECT_EQ(list.FindQuestData("Own"), &list.Quests[0].QuestData);
  auto [quest, step] = list.FindQuestAndQuestDataByCondition("Shelf");
  EXPECT_EQ(quest, &list.Quests[0]);
  // Shelves has the same condition, but the own step is tried before the sub-steps.
  EXPECT_EQ(step, &list.Quests[0].QuestData);
  EXPECT_EQ(list.FindQuestAndQuestDataByCondition("Book").second, &list.Quests[0].SubQuests[1]);
  EXPECT_EQ(list.FindQuestAndQuestDataByCondition("None").first, nullptr);
}

TEST_F(QuestModelTest, FailMarksTheQuestOnceAndTakesBackItsCounters) {
  Catalogue(R"([{"_name": "Q", "QuestData": {"Name": "Own", "Condition": "O"},
                 "SubQuests": [{"Name": "S1", "Condition": "C1"}, {"Name": "S2", "Condition": "C2"}]}])");
  Set("O", 1);
  Set("C1", 1);
  Set("C2", 3);
  Set("Other", 1);
  // S1 is listed twice to show that one failure takes out a single entry.
  Save().completedQuests() = {"S1", "Own", "S1"};
  list.Quests[0].Fail();
  EXPECT_EQ(Save().completedQuests(), Names{"S1"});  // one entry removed per name and failure
  // The counters of all three steps are dropped whole, C2 from 3 as well; only Other is left.
  EXPECT_EQ(Save().progress().Size(), 1u);
  list.Quests[0].Fail();
  // The second failure adds no duplicate, and the name recorded is the own step's, not "Q".
  EXPECT_EQ(Save().failedQuests(), Names{"Own"});
  EXPECT_EQ(Save().completedQuests(), Names{});
  EXPECT_EQ(Save().GetProgress("Other"), 1);
}

TEST_F(QuestModelTest, GeneratorsWalkTheUnlockRulesAndTheProgressCatalogue) {
  UnlockListSO unlocks;
  // Gate opens Room and Shop; Room opens Seats; Shop opens nothing.
  ASSERT_EQ(testsupport::LoadFields(unlocks, R"({"List": [
    {"Progress": "Seats", "_conditions": [{"Progress": "Room"}]},
    {"Progress": "Room", "_conditions": [{"Progress": "Gate"}]},
    {"Progress": "Shop", "_conditions": [{"Progress": "Gate"}]}]})"),
            "");
  // Shop gets no quest although Gate opens it: the walk goes through Room to Seats and ends before
  // returning to Gate.
  list.GenerateQuestsFromUnlocks(unlocks, "Gate");
  Names names;
  for (const Quest& q : list.Quests) names.push_back(q.Name());
  // After Seats the walk goes back once, to Room; a second dead end there ends it.
  EXPECT_EQ(names, (Names{"BuyGate", "BuyRoom", "BuySeats"}));
  const QuestData& step = list.Quests[1].QuestData;
  EXPECT_EQ(step.Condition, "Room");
  EXPECT_EQ(step.BubbleText, "Buy Room");
  EXPECT_TRUE(step.IsEarn);
  EXPECT_EQ(list.Quests[1].DisplayDescription, "Buy Room");
  EXPECT_TRUE(log.Contains("Added 3 new quests: BuyGate\nBuyRoom\nBuySeats"));

  ProgressListSO progresses;
  QuestListSO::AddNewCondition(progresses, "Fly");
  list.GenerateQuestsFromProgresses(progresses);
  EXPECT_EQ(list.Quests.back().Name(), "BuyFly");
  // This generator uses a fixed text, where the unlock walk builds "Buy Room" from the progress
  // name.
  EXPECT_EQ(list.Quests.back().QuestData.BubbleText, "New Quest");
  list.Remove("BuyRoom");
  EXPECT_EQ(list.FindQuest("BuyRoom"), nullptr);
  // Three from the unlocks, plus BuyFly, less BuyRoom: the second generator adds to the list and
  // does not replace it.
  EXPECT_EQ(list.Quests.size(), 3u);
}
