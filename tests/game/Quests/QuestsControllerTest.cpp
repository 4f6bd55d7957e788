#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Services/VirtualCamera.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Quests/QuestLineFixture.h"

using namespace game;

namespace {

// Adds short readings of the line's state. Saved() gives an empty string when the save holds no
// quest, and Current() gives "none" both without a controller and without a current step.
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
  // The saved index is one more than the quest's position in the list: Gate at position 0 is saved
  // as 1 and Class as 2, while the analytics events below carry the position itself.
  Save().questIndex() = 1;
  // Has to be set before Build(), since the test is about a quest that is complete when the
  // controller first looks at it.
  Save().progress()["Gate"] = 1;
  Build();
  EXPECT_EQ(Saved(), "Class");
  EXPECT_EQ(Save().questIndex(), 2);
  EXPECT_EQ(Current(), "Take");
  // Gate gets no announcement of its own, since it was passed before it could be shown.
  EXPECT_EQ(Take(), (Trace{"upd:Class/Take", "bubble:Take"}));
  // The number after "=" is the quest's MoneyReward, 15 for Gate; quests that set none report the
  // default 10.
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
  EXPECT_EQ(Analytics(),
            (Trace{R"(QuestStart{"Name":"Class","SubName":"Take","SubIndex":"0","Index":"0"})",
                   R"(QuestStart{"Name":"Class","SubName":"Sit","SubIndex":"2","Index":"0"})",
                   R"(QuestStart{"Name":"Class","SubName":"Drop","SubIndex":"1","Index":"0"})",
                   "mission_started:Class_Take", "mission_started:Class_Sit", "mission_started:Class_Drop"}));
  Take();

  Raise("D");  // the last one: every sub-step completes, in list order
  EXPECT_EQ(
      Analytics(),
      (Trace{R"(QuestComplete{"Name":"Class","SubName":"Take","SubIndex":"0","Index":"0"})",
             R"(QuestComplete{"Name":"Class","SubName":"Drop","SubIndex":"1","Index":"0"})",
             R"(QuestComplete{"Name":"Class","SubName":"Sit","SubIndex":"2","Index":"0"})",
             R"(QuestStart{"Name":"Room","SubName":"A","SubIndex":"0","Index":"1"})", "mission_completed:Class_Take=10",
             "checkpoint:Checkpoint_1_Class_Take", "attribution:Checkpoint_1", "mission_completed:Class_Drop=10",
             "checkpoint:Checkpoint_2_Class_Drop", "attribution:Checkpoint_2", "mission_completed:Class_Sit=10",
             "checkpoint:Checkpoint_3_Class_Sit", "attribution:Checkpoint_3", "mission_started:Room_A"}));
  Take();

  // In play, on a quest reached from another one: B before A is reported at its broadcast and
  // A stays current, announced again without a new bubble. B's completion stands for its start.
  Raise("B");
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(Take(), (Trace{"upd:Room/A"}));
  EXPECT_EQ(Analytics(),
            (Trace{R"(QuestComplete{"Name":"Room","SubName":"B","SubIndex":"1","Index":"1"})",
                   "mission_completed:Room_B=10", "checkpoint:Checkpoint_4_Room_B", "attribution:Checkpoint_4"}));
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
  // Subscribed after Build(), so the controller is already listening. It handles Gate first and
  // sends the nested broadcast, which is why TutorialDone is heard before Gate.
  progress->Subscribe(progress, [&heard](const std::string& n) { heard.push_back(n); });
  Raise("Gate");  // no frame runs: all of it happens inside the broadcast
  // The counter is brought to the step's level, 2, yet it is broadcast once.
  EXPECT_EQ(Save().GetProgress("TutorialDone"), 2);
  // The auto-completion's own broadcast went out from inside the first one.
  EXPECT_EQ(heard, (std::vector<std::string>{"TutorialDone", "Gate"}));
  EXPECT_EQ(Saved(), "Room");
  // Goes from 1 to 3, since the passed quest keeps its place in the numbering.
  EXPECT_EQ(Save().questIndex(), 3);
  EXPECT_EQ(Current(), "Room");
  // The passed quest leaves no announcement or bubble, so the display goes straight to Room.
  EXPECT_EQ(Take(), (Trace{"upd:Room/Room", "bubble:Room"}));
  Trace sent = Analytics();
  // An assertion, because the lines below index the first three entries.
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
  // Kept in a variable because Analytics() clears the log, and two counts are taken from the same
  // events.
  const Trace first = Analytics();
  // rfind with position 0 can match at the very start alone, so this counts entries that begin
  // with the prefix.
  auto count = [&first](const std::string& prefix) {
    return std::count_if(first.begin(), first.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("QuestStart"), 3);  // Gate, Take, Drop
  // Gate and Take; Drop has started but is not done.
  EXPECT_EQ(count("QuestComplete"), 2);
  ASSERT_TRUE(Save().SaveToDefaultPath());

  // The game starts again from the file.
  Unload();
  // Discards the save held in memory, so what follows rests on the file written above.
  SaveFile::DestroyInstance();
  Save().CreateCachedLevelData();
  Build(R"("_startQuestsLineOnInit": true)");
  EXPECT_EQ(Current(), "Drop");
  EXPECT_EQ(Analytics(), Trace{});  // Drop was started before the restart
  Raise("D");
  // Checkpoint 3 follows those of Gate and Take, so the count came through the restart as well.
  EXPECT_EQ(Analytics(), (Trace{R"(QuestComplete{"Name":"Class","SubName":"Drop","SubIndex":"1","Index":"1"})",
                                R"(QuestStart{"Name":"Class","SubName":"Sit","SubIndex":"2","Index":"1"})",
                                "mission_completed:Class_Drop=10", "checkpoint:Checkpoint_3_Class_Drop",
                                "attribution:Checkpoint_3", "mission_started:Class_Sit"}));
}

TEST_F(QuestsControllerTest, StartRulesResetRewindOrLeaveTheSave) {
  struct Case {
    const char* what;
    const char* saved;      // saved quest
    const char* minQuest;   // _minQuestToNotResetSave
    const char* except;     // progress set above 0 that excepts the rule ("" none)
    const char* wantQuest;  // saved quest afterwards
    bool roomKept;          // progress "Room" still there
    bool written;           // the save was written at creation
  };
  const Case cases[] = {
      {"before the minimum quest: reset", "Gate", "Class", "", "", false, false},
      {"unknown saved quest counts as -1", "Old", "Gate", "", "", false, false},
      {"rule applies: revert and override", "Room", "Gate", "", "Class", false, true},
      {"rule excepted", "Room", "Gate", "Fly", "Room", true, true},
      {"no minimum quest: nothing runs", "Room", "", "", "Room", true, false},
      {"finished line: nothing runs", "Completed", "Gate", "", "Completed", true, false},
      {"no saved quest: nothing runs", "", "Gate", "", "", true, false},
  };
  Catalogue(kLine, R"({"StartMoney": 33, "_items": []})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Save().Clear();
    Save().CreateCachedLevelData();
    std::string error;
    disk->Remove(folder + "/settings.data", error);
    Save().quest() = c.saved;
    Save().progress()["Room"] = 1;
    if (*c.except) Save().progress()[c.except] = 1;
    Build(std::string(R"("_minQuestToNotResetSave": ")") + c.minQuest + R"(", "_startRules": [
      {"QuestName": "Other", "OverrideQuest": true, "OverrideQuestName": "Gate"},
      {"QuestName": "Room", "ExceptProgresses": ["Fly"], "ProgressesToRevert": ["Room"],
       "OverrideQuest": true, "OverrideQuestName": "Class"}])",
          "", 0.0f);
    EXPECT_EQ(Save().quest().value_or(""), c.wantQuest);
    EXPECT_EQ(Save().progress().Contains("Room"), c.roomKept);
    EXPECT_EQ(!SavedBytes().empty(), c.written);
    if (std::string(c.wantQuest).empty() && !c.roomKept) {
      EXPECT_EQ(Save().money(), 33);
      EXPECT_EQ(money->Value(), 33);
    }
    Unload();
  }
}

TEST_F(QuestsControllerTest, TheQuestCameraWaitsItsTurnInTheRevealQueueAndFreesIt) {
  Catalogue(R"([
    {"QuestData": {"Name": "Gate", "Condition": "Gate"}},
    {"QuestData": {"Name": "Room", "Condition": "Room", "BeforeDelay": 0.5}}])");
  Build(R"("_startQuestsLineOnInit": true, "_cameraDuration": 1)");
  engine::VirtualCamera* cam = Find("QuestCamera")->GetComponent<engine::VirtualCamera>();
  // Registered while Gate is still current, so the target is in place when Room becomes current
  // and its shot is queued.
  quests->SetTargetTransformByCondition(&TargetTransform("TargetA"), "Room", 1, true);

  bool otherShotRan = false;
  // The queue stays blocked after this callback has run, until UnblockQueue() is called.
  UpgradeWatcher::Enqueue([&] { otherShotRan = true; });  // a plate's shot holds the queue
  Run(0.1f);
  ASSERT_TRUE(otherShotRan && UpgradeWatcher::IsBlocked());
  Raise("Gate");  // Room has a target: its shot is queued behind
  Run(1.0f);
  EXPECT_FALSE(cam->GetGameObject().ActiveSelf());
  UpgradeWatcher::UnblockQueue();
  // 0.65 s have passed, short of the 0.75 s made up of 0.25 s and Room's BeforeDelay of 0.5 s. The
  // next 0.2 s bring it to 0.85 s, and the camera is on.
  Run(0.25f + 0.4f);  // 0.25 s, then the step's own delay
  EXPECT_FALSE(cam->GetGameObject().ActiveSelf());
  Run(0.2f);
  ASSERT_TRUE(cam->GetGameObject().ActiveSelf());
  EXPECT_EQ(cam->Follow(), &TargetTransform("TargetA"));
  EXPECT_EQ(cam->LookAt(), &TargetTransform("TargetA"));
  EXPECT_EQ(cam->FollowOffset(), glm::vec3(0, 10, -8));  // height 12 less the target's 2
  EXPECT_TRUE(UpgradeWatcher::IsBlocked());

  Raise("Room");  // done while shown: the shot stops and frees the queue at once
  EXPECT_FALSE(cam->GetGameObject().ActiveSelf());
  EXPECT_FALSE(UpgradeWatcher::IsBlocked());

  // On request the same target shows again, once per request.
  Save().progress().Remove("Room");
  Save().quest() = "Room";
  Build(R"("_cameraDuration": 1)");
  quests->SetTargetTransformByCondition(&TargetTransform("TargetB"), "Room", 1, true);
  Run(2.0f);  // the line's own shot (registered late: none) has nothing to show
  Take();
  // Two calls with no frame between them are followed by a single bubble.
  controller->ShowCam();
  controller->ShowCam();
  Run(0.1f);
  // Build() replaced the scene, so the earlier pointer belongs to a camera that was unloaded.
  cam = Find("QuestCamera")->GetComponent<engine::VirtualCamera>();
  EXPECT_TRUE(cam->GetGameObject().ActiveSelf());
  EXPECT_EQ(Take(), (Trace{"bubble:Room"}));
  // Together with the 0.1 s above this passes the camera's duration of 1 s, after which the camera
  // is off and the queue is free.
  Run(1.0f);
  EXPECT_FALSE(cam->GetGameObject().ActiveSelf());
  EXPECT_FALSE(UpgradeWatcher::IsBlocked());
}

TEST_F(QuestsControllerTest, CounterWaitingAndFinishedLine) {
  Catalogue(R"([
    {"QuestData": {"Name": "Admit", "Condition": "Admitted", "Level": 3, "IsCounter": true}},
    {"QuestData": {"Name": "Wait", "Condition": "Exit", "ShouldWaitCondition": true, "WaitingCondition": "WantsExit",
                   "ShowQuestUIWhileWaiting": false}}])");
  Build(R"("_startQuestsLineOnInit": true)");
  EXPECT_EQ(Take(), (Trace{"upd:Admit/Admit", "bubble:Admit"}));
  // 1 of 3: a counter step is announced again as it moves, but its bubble is not forced a second
  // time.
  Raise("Admitted");
  Raise("Other");  // not its counter: not announced again
  EXPECT_EQ(Take(), (Trace{"upd:Admit/Admit"}));
  Analytics();

  Raise("Admitted", 2);  // the third: the waiting step hides the display until its condition holds
  // The second raise announces 2 of 3, and the third completes Admit. Wait has
  // ShowQuestUIWhileWaiting off, so the empty announcement comes in place of its name, although it
  // is already the current step.
  EXPECT_EQ(Take(), (Trace{"upd:Admit/Admit", "upd:-"}));
  EXPECT_EQ(Current(), "Wait");
  Run(0.5f);
  Trace sent = Analytics();
  // The step's start is held back for as long as it waits; it is sent once the condition holds.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "mission_started:Wait"), 0);
  Save().AddProgress("WantsExit");  // no broadcast needed: the step watches its condition
  // Three frames are enough for the step to notice the counter. It is then announced without a
  // forced bubble.
  Run(0.05f);
  EXPECT_EQ(Take(), (Trace{"upd:Wait/Wait"}));
  sent = Analytics();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "mission_started:Wait"), 1);

  Raise("Exit");
  EXPECT_EQ(Take(), (Trace{"upd:-"}));
  EXPECT_EQ(Saved(), "Completed");
  EXPECT_EQ(controller->CurrentQuest(), nullptr);
  start->Invoke();  // a finished line ignores the start signal
  Raise("Exit");
  EXPECT_EQ(Take(), Trace{});
  EXPECT_EQ(Saved(), "Completed");
}

// A step that wants two levels is bought one level at a time: the check asks for the next one's
// price, so the arrows show as soon as that purchase can be made.
TEST_F(QuestsControllerTest, TheMoneyCheckAsksForThePriceOfTheNextLevel) {
  Catalogue(R"([
    {"QuestData": {"Name": "Seats", "Condition": "Seats", "Level": 2}},
    {"QuestData": {"Name": "Free", "Condition": "Free"}},
    {"QuestData": {"Name": "Unpriced", "Condition": "Unpriced"}}])",
            R"({"_items": [{"Progress": "Seats", "Costs": [10, 50]}, {"Progress": "Free", "Costs": [0]}]})");
  Build();
  EXPECT_FALSE(controller->HasEnoughMoneyForQuest());  // no current step
  start->Invoke();
  money->SetValue(9);
  EXPECT_FALSE(controller->HasEnoughMoneyForQuest());
  money->SetValue(10);
  EXPECT_TRUE(controller->HasEnoughMoneyForQuest());  // the first level, not the step's second
  Raise("Seats");
  EXPECT_FALSE(controller->HasEnoughMoneyForQuest());
  money->SetValue(50);
  EXPECT_TRUE(controller->HasEnoughMoneyForQuest());
  money->SetValue(0);
  Raise("Seats");
  EXPECT_TRUE(controller->HasEnoughMoneyForQuest());  // price 0
  Raise("Free");
  EXPECT_TRUE(controller->HasEnoughMoneyForQuest());  // no price row
  EXPECT_TRUE(controller->IsCurrentQuestData("Unpriced"));
  EXPECT_FALSE(controller->IsCurrentQuestData("Free"));
}

// An auto-completed quest raises each step's counter to the step's level from whatever the save
// holds (at once from an edited save's lowest int, where the difference would overflow an int and
// one raise at a time would take billions), and leaves a counter already past it alone.
TEST_F(QuestsControllerTest, AnAutoCompleteQuestRaisesEveryCounterFromAnyValue) {
  Catalogue(R"([
    {"QuestData": {"Name": "Gate", "Condition": "Gate"}},
    {"_name": "Tutorial", "AutoComplete": true, "SubQuests": [{"Name": "Low", "Condition": "Low", "Level": 2},
      {"Name": "High", "Condition": "High", "Level": 2}, {"Name": "New", "Condition": "New", "Level": 2}]},
    {"QuestData": {"Name": "Room", "Condition": "Room"}}])");
  Save().progress()["Low"] = -2147483648;
  Save().progress()["High"] = 5;
  Build();
  start->Invoke();
  Raise("Gate");
  EXPECT_EQ(Save().GetProgress("Low"), 2);
  EXPECT_EQ(Save().GetProgress("High"), 5);
  EXPECT_EQ(Save().GetProgress("New"), 2);
  EXPECT_EQ(Saved(), "Room");
}
