/*
 * Exercises a component that raises a counter in the save, broadcasts the counter's name on a
 * channel, and can register a transform as the target of matching quest steps. The fixture adds
 * the channel and the quest catalogue as assets before a scene is loaded, because the scene text
 * refers to both by name. Each test then loads a small scene, drives the component directly and
 * compares the save counters, the broadcasts gathered in `heard` and the targets stored in the
 * catalogue. `heard` and the save carry over between scenes loaded in one test, so loops have to
 * reset them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Level/ProgressCaller.h"
#include "game/Quests/QuestListSO.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

// A progress channel, a quest catalogue with steps on "Desk" (levels 1 and 2, one as a sub-step)
// and a scene whose callers are read from content.
struct ProgressCallerTest : testsupport::StateFixture {
  ProgressEvent* channel = nullptr;
  QuestListSO* quests = nullptr;
  std::vector<std::string> heard;  // each broadcast name with the counter it saw: "Desk=1"

  void SetUp() override {
    StateFixture::SetUp();
    channel = &AddAsset<ProgressEvent>("Progress");
    quests = &AddAsset<QuestListSO>("Quests");
    // The counter is read inside the callback, so each entry also proves the order: a broadcast
    // sent before the increment would record "Desk=0" on the first call instead of "Desk=1".
    channel->Subscribe(channel, [this](const std::string& name) {
      heard.push_back(name + "=" + std::to_string(Save().GetProgress(name)));
    });

    // Level is left at its default here, and the tests rely on that meaning level 1: registering
    // for level 1 reaches this step, registering for level 2 does not.
    Quest single;
    single.QuestData.Name = "BuyDesk";
    single.QuestData.Condition = "Desk";
    Quest withSubs;
    withSubs._name = "Classroom";
    withSubs.QuestData.Condition = "Desk";  // not a step: a quest with sub-steps is matched by those
    withSubs.SubQuests.resize(2);
    withSubs.SubQuests[0].Name = "SecondDesk";
    withSubs.SubQuests[0].Condition = "Desk";
    withSubs.SubQuests[0].Level = 2;
    withSubs.SubQuests[1].Name = "Board";
    withSubs.SubQuests[1].Condition = "Board";
    // The order matters, since TargetOf addresses quests by index: 0 is the plain quest, 1 the one
    // with sub-steps. The catalogue holds copies, so later changes must go through `quests`, not
    // these locals.
    quests->Quests = {single, withSubs};
  }

  ProgressCaller& Caller(const std::string& name) {
    engine::GameObject* go = Find(name);
    EXPECT_NE(go, nullptr) << name;
    return *go->GetComponent<ProgressCaller>();
  }
  /// A scene of one caller with these fields; the caller of that new scene.
  ProgressCaller& OneCaller(const std::string& fields) {
    // `fields` must be a complete JSON object with its own braces, because it is pasted straight
    // after the "fields" key; the text after it closes the component, the object and the scene.
    engine::Scene* scene = LoadScene(
        R"({"objects": [{"name": "Caller", "components": [{"type": "ProgressCaller", "fields": )" + fields + "}]}]}");
    EXPECT_NE(scene, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().message);
    return *scene->RootObjects().at(0)->GetComponent<ProgressCaller>();
  }
  // A negative `sub` picks the quest's own step, otherwise the sub-step at that index: TargetOf(1,
  // 0) reads "SecondDesk", TargetOf(1) reads the step of "Classroom" itself.
  engine::Transform* TargetOf(int quest, int sub = -1) {
    Quest& q = quests->Quests[static_cast<std::size_t>(quest)];
    return (sub < 0 ? q.QuestData : q.SubQuests[static_cast<std::size_t>(sub)]).Target.Get();
  }
  // Removing first makes the result independent of the old value: with 5 stored, Set("B", 2) still
  // ends at 2. It writes to the save directly, so nothing is broadcast and `heard` does not grow.
  void Set(const std::string& progress, int value) {
    Save().progress().Remove(progress);
    for (int i = 0; i < value; ++i) Save().AddProgress(progress);
  }
};

}  // namespace

TEST_F(ProgressCallerTest, CallCountsThenBroadcastsThenTellsOnCalledWithoutWritingTheFile) {
  ProgressCaller& caller = OneCaller(R"({"_progress": "Desk", "_onProgressUpdated": "Progress"})");
  std::vector<std::string> order;
  // The entry stores how many broadcasts had been heard by then. "called, heard 1" on the first
  // call shows the broadcast came first; the opposite order would give "called, heard 0".
  caller.OnCalled.Subscribe(&caller, [&] { order.push_back("called, heard " + std::to_string(heard.size())); });
  // Taken after the scene has loaded, so a difference at the end could come only from the two
  // calls.
  const std::string fileBefore = SavedBytes();

  caller.Call();
  caller.Call();  // twice in one frame: two raises, two broadcasts

  EXPECT_EQ(Save().GetProgress("Desk"), 2);
  EXPECT_EQ(caller.GetProgress(), 2);
  EXPECT_EQ(caller.GetProgressName(), "Desk");
  EXPECT_EQ(heard, (std::vector<std::string>{"Desk=1", "Desk=2"}));  // each after its increment
  EXPECT_EQ(order, (std::vector<std::string>{"called, heard 1", "called, heard 2"}));
  EXPECT_EQ(SavedBytes(), fileBefore);
}

TEST_F(ProgressCallerTest, ConditionsGateTheCall) {
  struct Case {
    const char* name;
    const char* fields;  // besides _progress "Out" and the channel
    std::vector<std::pair<std::string, int>> counters;
    bool raises;
  };
  // With the gate on, a named main condition and every additional one must have a counter at or
  // above its level. An omitted level counts as 1, so an untouched counter fails (0 < 1), while
  // level 0 passes (0 >= 0). An empty main name is skipped along with its level: the row with
  // level 9 still raises, because B has 2 of 2 and C has 1 of 1.
  const std::vector<Case> cases = {
      {"no gate", R"("_condition": "A", "_conditionLevel": 5)", {}, true},
      {"main below", R"("_callOnlyIfHasCondition": true, "_condition": "A", "_conditionLevel": 2)", {{"A", 1}}, false},
      {"main reached", R"("_callOnlyIfHasCondition": true, "_condition": "A", "_conditionLevel": 2)", {{"A", 2}}, true},
      {"default level 1 never raised", R"("_callOnlyIfHasCondition": true, "_condition": "A")", {}, false},
      {"level 0 never raised", R"("_callOnlyIfHasCondition": true, "_condition": "A", "_conditionLevel": 0)", {}, true},
      {"empty main, additional hold",
       R"("_callOnlyIfHasCondition": true, "_conditionLevel": 9,
          "_additionalConditions": [{"Condition": "B", "Level": 2}, {"Condition": "C"}])",
       {{"B", 2}, {"C", 1}},
       true},
      {"empty main, one additional short",
       R"("_callOnlyIfHasCondition": true,
          "_additionalConditions": [{"Condition": "B", "Level": 2}, {"Condition": "C"}])",
       {{"B", 2}},
       false},
      {"main holds, additional short",
       R"("_callOnlyIfHasCondition": true, "_condition": "A",
          "_additionalConditions": [{"Condition": "B", "Level": 3}])",
       {{"A", 1}, {"B", 2}},
       false},
      {"gate on, nothing to check", R"("_callOnlyIfHasCondition": true)", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one save and one `heard`. Without the reset, the "Out" raised by the first
    // row would still read 1 in the second, which expects 0.
    Save().progress().Clear();
    heard.clear();
    for (auto& [p, v] : c.counters) Set(p, v);
    ProgressCaller& caller =
        OneCaller(std::string(R"({"_progress": "Out", "_onProgressUpdated": "Progress", )") + c.fields + "}");
    // Both queries must agree with the outcome in each row, including the ungated one, where A
    // stands at 0 of 5 and they still answer true.
    EXPECT_EQ(caller.HasConditionToCall(), c.raises);
    EXPECT_EQ(caller.HasCondition(), c.raises);
    caller.Call();
    EXPECT_EQ(Save().GetProgress("Out"), c.raises ? 1 : 0);
    EXPECT_EQ(heard.size(), c.raises ? 1u : 0u);
  }
}

TEST_F(ProgressCallerTest, GateOpensOnceTheConditionCounterRises) {
  ProgressCaller& caller = OneCaller(
      R"({"_progress": "Out", "_onProgressUpdated": "Progress", "_callOnlyIfHasCondition": true,
          "_condition": "A", "_conditionLevel": 2})");
  // One caller serves both calls, so the condition has to be read at each call: a result
  // remembered from A = 1 would keep the gate shut after A reaches 2.
  Set("A", 1);
  caller.Call();
  EXPECT_EQ(Save().GetProgress("Out"), 0);
  Save().AddProgress("A");
  caller.Call();
  EXPECT_EQ(Save().GetProgress("Out"), 1);
}

TEST_F(ProgressCallerTest, EmptyNameStillCountsAndAMissingChannelIsReported) {
  ProgressCaller& unnamed = OneCaller(R"({"_onProgressUpdated": "Progress"})");
  unnamed.Call();
  // An empty name is an ordinary key in the save, and it is broadcast too; the listener's entry is
  // then just "=1".
  EXPECT_EQ(Save().GetProgress(""), 1);
  EXPECT_EQ(heard, std::vector<std::string>{"=1"});

  // Without a channel only the broadcast is lost: the counter still rises, OnCalled still fires,
  // and the error names both the object and the progress.
  ProgressCaller& unwired = OneCaller(R"({"_progress": "Desk"})");
  int called = 0;
  unwired.OnCalled.Subscribe(&unwired, [&] { ++called; });
  unwired.Call();
  EXPECT_EQ(Save().GetProgress("Desk"), 1);  // the player's progress is kept
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Caller: ProgressCaller 'Desk' has no _onProgressUpdated channel"));
}

TEST_F(ProgressCallerTest, AwakeRegistersTheTargetForEveryLevelOfItsProgress) {
  ASSERT_NE(LoadScene(R"({"objects": [
      {"name": "Desk", "components": [{"type": "ProgressCaller", "fields": {
        "_progress": "Desk", "_onProgressUpdated": "Progress", "_setTargetTransformOnAwake": true,
        "_questList": "Quests"}}]},
      {"name": "Quiet", "components": [{"type": "ProgressCaller", "fields": {
        "_progress": "Board", "_onProgressUpdated": "Progress", "_questList": "Quests"}}]}
    ]})"),
            nullptr);
  engine::Transform* desk = &Find("Desk")->GetTransform();
  EXPECT_EQ(TargetOf(0), desk);
  EXPECT_EQ(TargetOf(1, 0), desk);     // the level-2 sub-step too
  EXPECT_EQ(TargetOf(1), nullptr);     // the own step of a quest with sub-steps is not a step
  EXPECT_EQ(TargetOf(1, 1), nullptr);  // "Quiet" did not register on creation

  // A frame runs between the destruction and the check, so the test promises nothing about the
  // target within the same frame.
  engine.Destroy(Find("Desk"));
  engine.Step(1 / 60.f);
  EXPECT_EQ(TargetOf(0), nullptr);  // the catalogue outlives the scene and never names a dead object
}

TEST_F(ProgressCallerTest, LevelBoundRegistrationAndCustomTargets) {
  ASSERT_NE(LoadScene(R"({"objects": [
      {"id": "cam", "name": "CameraSpot"},
      {"name": "Desk", "components": [{"type": "ProgressCaller", "fields": {
        "_progress": "Desk", "_onProgressUpdated": "Progress", "_questList": "Quests",
        "_setIndependentlyProgressLevel": false, "_customTargetCameraTransform": "cam"}}]},
      {"name": "Other", "components": [{"type": "ProgressCaller", "fields": {
        "_progress": "Desk", "_onProgressUpdated": "Progress", "_setIndependentlyProgressLevel": false}}]}
    ]})"),
            nullptr);
  ProgressCaller& desk = Caller("Desk");
  engine::Transform* cam = &Find("CameraSpot")->GetTransform();

  desk.SetTargetTransform(3);  // no step at level 3: nothing changes
  EXPECT_EQ(TargetOf(0), nullptr);
  EXPECT_EQ(TargetOf(1, 0), nullptr);

  // Only the step whose level is exactly 2 is touched, and it receives the custom camera transform
  // in place of the caller's own.
  desk.SetTargetTransform(2);
  EXPECT_EQ(TargetOf(1, 0), cam);
  EXPECT_EQ(TargetOf(0), nullptr);

  engine::Transform* other = &Find("Other")->GetTransform();
  desk.SetCustomTransform(other, 1);
  EXPECT_EQ(TargetOf(0), other);
  EXPECT_EQ(TargetOf(1, 0), cam);

  Caller("Other").SetTargetTransform(1);  // no catalogue: nothing to register in
  EXPECT_EQ(TargetOf(0), other);
}

TEST_F(ProgressCallerTest, ContentErrorsAreReportedWithThePlace) {
  // A misspelt field fails the whole load and returns null; it is not skipped with the rest of the
  // scene kept.
  EXPECT_EQ(LoadScene(R"({"objects": [{"components": [{"type": "ProgressCaller", "fields": {
      "_progress": "Desk", "_conditionLvl": 2}}]}]})"),
            nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown field '_conditionLvl'"));
}
