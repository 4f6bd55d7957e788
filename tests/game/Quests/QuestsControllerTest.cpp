#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Services/VirtualCamera.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Quests/QuestLineFixture.h"

using namespace game;

namespace {

struct QuestsControllerTest : testsupport::QuestLineFixture {
  std::string Saved() { return Save().quest().value_or(""); }
  std::string Current() {
    QuestData* s = controller ? controller->CurrentQuestData() : nullptr;
    return s ? s->Name : "none";
  }
};

// Gate, then Class with three sub-steps, then Room.
const char* kLine = R"([
  {"QuestData": {"Name": "Gate", "Condition": "Gate"}, "MoneyReward": 15},
  {"_name": "Class", "SubQuests": [{"Name": "Take", "Condition": "T"}, {"Name": "Drop", "Condition": "D"},
                                   {"Name": "Sit", "Condition": "S"}]},
  {"QuestData": {"Name": "Room", "Condition": "Room"}}])";

}  // namespace

TEST_F(QuestsControllerTest, AQuestAlreadyDoneAtStartMovesOnAtOnce) {
  Catalogue(kLine);
  Save().quest() = "Gate";
  Save().questIndex() = 1;
  Save().progress()["Gate"] = 1;
  Build();
  EXPECT_EQ(Saved(), "Class");
  EXPECT_EQ(Save().questIndex(), 2);
  EXPECT_EQ(Current(), "Take");
  EXPECT_EQ(Take(), (Trace{"upd:Class/Take", "bubble:Take"}));
  EXPECT_EQ(Analytics(), (Trace{R"(QuestComplete{"Name":"Gate","Index":"0"})",
                                R"(QuestStart{"Name":"Class","SubName":"Take","SubIndex":"0","Index":"1"})",
                                "mission_completed:Gate=15", "checkpoint:Checkpoint_1_Gate", "attribution:Checkpoint_1",
                                "mission_started:Class_Take"}));
  EXPECT_EQ(Save().checkPoint, 1);
  EXPECT_TRUE(log.Contains("Quest completed: Gate"));
  EXPECT_TRUE(log.Contains("Quest started: Class"));
}

TEST_F(QuestsControllerTest, SubStepsDoneOutOfOrderAreCountedAsTheyHappen) {
  Catalogue(R"([
    {"_name": "Class", "SubQuests": [{"Name": "Take", "Condition": "T"}, {"Name": "Drop", "Condition": "D"},
                                     {"Name": "Sit", "Condition": "S"}]},
    {"_name": "Room", "SubQuests": [{"Name": "A", "Condition": "A"}, {"Name": "B", "Condition": "B"}]}])");
  Save().quest() = "Class";
  Save().progress()["T"] = 1;
  Save().progress()["S"] = 1;
  Build();
  // The done ones are started first, in list order; the first not done is current.
  EXPECT_EQ(Current(), "Drop");
  EXPECT_EQ(Analytics(), (Trace{R"(QuestStart{"Name":"Class","SubName":"Take","SubIndex":"0","Index":"0"})",
                                R"(QuestStart{"Name":"Class","SubName":"Sit","SubIndex":"2","Index":"0"})",
                                R"(QuestStart{"Name":"Class","SubName":"Drop","SubIndex":"1","Index":"0"})",
                                "mission_started:Class_Take", "mission_started:Class_Sit", "mission_started:Class_Drop"}));
  Take();

  Raise("D");  // the last one: every sub-step completes, in list order
  EXPECT_EQ(Analytics(), (Trace{R"(QuestComplete{"Name":"Class","SubName":"Take","SubIndex":"0","Index":"0"})",
                                R"(QuestComplete{"Name":"Class","SubName":"Drop","SubIndex":"1","Index":"0"})",
                                R"(QuestComplete{"Name":"Class","SubName":"Sit","SubIndex":"2","Index":"0"})",
                                R"(QuestStart{"Name":"Room","SubName":"A","SubIndex":"0","Index":"1"})",
                                "mission_completed:Class_Take=10", "checkpoint:Checkpoint_1_Class_Take",
                                "attribution:Checkpoint_1", "mission_completed:Class_Drop=10",
                                "checkpoint:Checkpoint_2_Class_Drop", "attribution:Checkpoint_2",
                                "mission_completed:Class_Sit=10", "checkpoint:Checkpoint_3_Class_Sit",
                                "attribution:Checkpoint_3", "mission_started:Room_A"}));
  Take();

  // In play, on a quest reached from another one: B before A is reported at its broadcast and
  // A stays current, announced again without a new bubble. B's completion stands for its start.
  Raise("B");
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(Take(), (Trace{"upd:Room/A"}));
  EXPECT_EQ(Analytics(), (Trace{R"(QuestComplete{"Name":"Room","SubName":"B","SubIndex":"1","Index":"1"})",
                                "mission_completed:Room_B=10", "checkpoint:Checkpoint_4_Room_B",
                                "attribution:Checkpoint_4"}));
  Raise("A");
  EXPECT_EQ(Saved(), "Completed");
  EXPECT_EQ(Take(), (Trace{"upd:-"}));
}

TEST_F(QuestsControllerTest, AnAutoCompleteQuestIsPassedInTheSameFrame) {
  Catalogue(R"([
    {"QuestData": {"Name": "Gate", "Condition": "Gate"}},
    {"QuestData": {"Name": "Tutorial", "Condition": "TutorialDone", "Level": 2}, "AutoComplete": true},
    {"QuestData": {"Name": "Room", "Condition": "Room"}}])");
  Build();
  EXPECT_EQ(Saved(), "");  // no start on init: waits for the signal
  start->Invoke();
  EXPECT_EQ(Saved(), "Gate");
  EXPECT_EQ(Save().questIndex(), 1);
  Analytics();
  Take();

  std::vector<std::string> heard;
  progress->Subscribe(progress, [&heard](const std::string& n) { heard.push_back(n); });
  Raise("Gate");  // no frame runs: all of it happens inside the broadcast
  EXPECT_EQ(Save().GetProgress("TutorialDone"), 2);
  // The auto-completion's own broadcast went out from inside the first one.
  EXPECT_EQ(heard, (std::vector<std::string>{"TutorialDone", "Gate"}));
  EXPECT_EQ(Saved(), "Room");
  EXPECT_EQ(Save().questIndex(), 3);
  EXPECT_EQ(Current(), "Room");
  EXPECT_EQ(Take(), (Trace{"upd:Room/Room", "bubble:Room"}));
  Trace sent = Analytics();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], R"(QuestComplete{"Name":"Gate","Index":"0"})");
  EXPECT_EQ(sent[1], R"(QuestComplete{"Name":"Tutorial","Index":"1"})");  // never started, still completed once
  EXPECT_EQ(sent[2], R"(QuestStart{"Name":"Room","Index":"2"})");
}

TEST_F(QuestsControllerTest, EventsAreSentOncePerQuestAndStepAcrossARestart) {
  Catalogue(kLine);
  Build(R"("_startQuestsLineOnInit": true)");
  Raise("Gate");
  Raise("T");
  EXPECT_EQ(Current(), "Drop");
  const Trace first = Analytics();
  auto count = [&first](const std::string& prefix) {
    return std::count_if(first.begin(), first.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("QuestStart"), 3);  // Gate, Take, Drop
  EXPECT_EQ(count("QuestComplete"), 2);
  ASSERT_TRUE(Save().SaveToDefaultPath());

  // The game starts again from the file.
  Unload();
  SaveFile::DestroyInstance();
  Save().CreateCachedLevelData();
  Build(R"("_startQuestsLineOnInit": true)");
  EXPECT_EQ(Current(), "Drop");
  EXPECT_EQ(Analytics(), Trace{});  // Drop was started before the restart
  Raise("D");
  EXPECT_EQ(Analytics(), (Trace{R"(QuestComplete{"Name":"Class","SubName":"Drop","SubIndex":"1","Index":"1"})",
                                R"(QuestStart{"Name":"Class","SubName":"Sit","SubIndex":"2","Index":"1"})",
                                "mission_completed:Class_Drop=10", "checkpoint:Checkpoint_3_Class_Drop",
                                "attribution:Checkpoint_3", "mission_started:Class_Sit"}));
}
