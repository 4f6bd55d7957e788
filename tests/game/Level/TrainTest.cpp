/*
 * Runs a train through its cycle: it waits while its progress is at zero or the line needs nobody,
 * drives in, lets off up to five students, drives out and waits again. Build turns a Layout into a
 * scene in which the real train, queue and progress caller work with a fake students manager and,
 * if asked for, a table that lets the head through. Build has to come before the other helpers
 * that use the train, because it sets the pointers they need; RaiseWork then starts the traffic.
 * Results are read from the manager's records, the train's position and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/Services/Animator.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/Train.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "tests/game/Level/TrainTestDoubles.h"
#include "tests/game/Scriptables/StateFixture.h"

using traintest::FakeStudent;
using traintest::FakeStudentsManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// These repeat the positions written into the scene text in Build, so a change on one side needs
// the same change on the other.
const glm::vec3 kStart{-20, 0, -18}, kUnload{0, 0, -18}, kExit{20, 0, -18}, kLanding{4, 0, -15};

// `min` may exceed `spots`; the manager then keeps asking for more students than the line can
// hold. `dequeueDelay` matters only with `table`. Clearing `manager` drops only the train's
// reference: the manager object stays in the scene, so Build can still find it.
struct Layout {
  int spots = 4;
  int min = 4;
  bool table = false;  // walks go through a table that lets the head through
  bool manager = true;
  float dequeueDelay = 0.35f;
};

// A train that drives in along z = -18 in 1 s and out in 1 s, lets students off at its door onto a
// landing spot, and an entry line of `spots` spots along x at z = -10, topped up to `min`.
struct TrainTest : testsupport::StateFixture {
  game::Train* train = nullptr;
  FakeStudentsManager* manager = nullptr;
  engine::Animator* animator = nullptr;

  void SetUp() override {
    StateFixture::SetUp();
    engine::Random::InitState(11);
    // The scene text names component types as strings, so they must be registered before Build
    // loads it. The same goes for the "Progress" asset that the caller's channel field refers to.
    engine::RegisterEngineTypes(engine::ComponentRegistry::Instance());
    engine::ComponentRegistry::Instance().RegisterComponent<FakeStudentsManager>("FakeStudentsManager");
    engine::ComponentRegistry::Instance().RegisterComponent<traintest::PassThroughTable>("PassThroughTable");
    AddAsset<game::ProgressEvent>("Progress");
  }

  void Build(const Layout& l) {
    // `spots` collects the child objects and `ids` the references to them, with a comma before
    // each entry but the first. Two spots give ids of "s0","s1" at x = 0 and x = 1, relative to
    // the line.
    std::string spots, ids;
    for (int i = 0; i < l.spots; ++i) {
      spots += std::string(i ? "," : "") + R"({"id": "s)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(i) + ", 0, 0]}";
      ids += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\"";
    }
    // The table reference is written only when the table object is part of the scene, so the id
    // has something to point to.
    const std::string managerFields = R"({"_min": )" + std::to_string(l.min) + R"(, "_queue": "line")" +
                                      (l.table ? R"(, "_table": "table")" : "") + "}";
    // Optional pieces bring their own trailing comma, which keeps the JSON valid when they are
    // left out. "door" is a child of the train and travels with it, while "landing" is a root
    // object and stays where it is.
    const std::string text = R"({"objects": [
      {"id": "work", "name": "TrainWork", "components": [
        {"type": "ProgressCaller", "fields": {"_progress": "Train", "_onProgressUpdated": "Progress"}}]},
      {"id": "start", "position": [-20, 0, -18]}, {"id": "unload", "position": [0, 0, -18]},
      {"id": "exit", "position": [20, 0, -18]}, {"id": "landing", "position": [4, 0, -15], "rotation": [0, 90, 0]},
      {"id": "leave", "position": [0, 0, 5]},
      {"id": "train", "name": "Train", "components": [
        {"type": "Animator"},
        {"type": "Train", "fields": {
          "_start": "start", "_exit": "exit", "_unload": "unload",
          "_startUnloadDuration": 1, "_unloadExitDuration": 1,
          "_unloadSpawnTr": "door", "_unloadSpawnTr2": "landing",
          "_animators": ["train"], )" +
                             std::string(l.manager ? R"("_studentsManager": "manager", )" : "") +
                             R"("_progressToWork": "work"}}
        ], "children": [{"id": "door", "position": [0, 1, 2]}]},
      {"id": "line", "name": "Line", "position": [0, 0, -10], "components": [
        {"type": "PathPoints", "fields": {"_points": [)" +
                             ids + R"(]}},
        {"type": "QueuePoints", "fields": {"_pathPoints": "line"}}
      ], "children": [)" + spots +
                             R"(]},
      )" +
                             (l.table ? R"({"id": "table", "name": "Table", "components": [
        {"type": "PassThroughTable", "fields": {"_queuePoints": "line", "_leavePoint": "leave", "_dequeueDelay": )" +
                                            std::to_string(l.dequeueDelay) + R"(}}]},)"
                                      : std::string()) +
                             R"(
      {"id": "manager", "name": "Manager", "components": [{"type": "FakeStudentsManager", "fields": )" +
                             managerFields + R"(}]}
    ]})";
    ASSERT_NE(LoadScene(text), nullptr) << (log.Entries().empty() ? "" : log.Entries().back().message);
    train = Find("Train")->GetComponent<game::Train>();
    animator = Find("Train")->GetComponent<engine::Animator>();
    manager = Find("Manager")->GetComponent<FakeStudentsManager>();
  }
  // Uses the real caller, so the counter rises and the broadcast goes out together, as they do in
  // play.
  void RaiseWork() { Find("TrainWork")->GetComponent<game::ProgressCaller>()->Call(); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  /// Runs until `done` holds (false after `limit` seconds).
  template <class F>
  bool RunUntil(F done, float limit) {
    // The condition is tested before each step, so the loop stops on the first frame where it
    // holds and spends no frame if it holds already. The call after the loop covers the last step.
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      engine.Step(kFrame);
    }
    return done();
  }
  // Lines come back in log order, so comparing the whole vector also checks the sequence and
  // number of stops.
  std::vector<std::string> InfoLines(const std::string& part) const {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : log.Entries())
      if (e.level == engine::LogLevel::Info && e.message.find(part) != std::string::npos) out.push_back(e.message);
    return out;
  }
  std::string FirstLine(const std::string& part) const {
    const std::vector<std::string> lines = InfoLines(part);
    return lines.empty() ? "" : lines.front();
  }
  glm::vec3 TrainAt() const { return train->GetTransform().Position(); }
};

}  // namespace

TEST_F(TrainTest, StaysAwayWhileItsProgressIsAtZeroThenBringsTheMissingStudents) {
  Build({});
  Run(10.0f);
  EXPECT_TRUE(manager->Spawned.empty());
  EXPECT_EQ(TrainAt(), kStart);
  EXPECT_FALSE(animator->GetBool("Going"));

  RaiseWork();
  Run(0.1f);
  EXPECT_TRUE(animator->GetBool("Going"));
  // The ride in is set to 1 s, so the 2 s limit leaves room for the start. The first student
  // appears with the train exactly at the unload point and its "Going" flag already cleared.
  ASSERT_TRUE(RunUntil([&] { return !manager->Spawned.empty(); }, 2.0f));
  EXPECT_EQ(TrainAt(), kUnload);
  EXPECT_FALSE(animator->GetBool("Going"));
  EXPECT_EQ(InfoLines("arrived"), (std::vector<std::string>{"Train arrived: 4 of 4 needed students get off"}));

  // Four students half a second apart need 1.5 s after the first; the rest of the time lets the
  // last one finish its jump and set off.
  Run(2.5f);
  ASSERT_EQ(manager->Spawned.size(), 4u);
  for (std::size_t i = 1; i < manager->SpawnTimes.size(); ++i)
    EXPECT_NEAR(manager->SpawnTimes[i] - manager->SpawnTimes[i - 1], 0.5, 1.5 * kFrame);
  // Each jumped onto the landing spot, got its agent back and set off to the queue.
  ASSERT_EQ(manager->WalksStarted.size(), 4u);
  for (FakeStudent* s : manager->Spawned) {
    EXPECT_TRUE(s->AgentActive);
    EXPECT_FALSE(s->Destinations.empty());
  }
  EXPECT_GE(train->GetStopsCount(), 1);

  // Drives out, shrinks away and waits there while the line is full.
  Run(3.0f);
  // The line has its 4 of 4, so nothing calls for another ride, and the stop count stays at 1.
  EXPECT_EQ(TrainAt(), kExit);
  EXPECT_EQ(train->GetTransform().LocalScale(), glm::vec3(0.0f));
  EXPECT_EQ(train->GetStopsCount(), 1);
  EXPECT_EQ(manager->Spawned.size(), 4u);
}

TEST_F(TrainTest, JumpLandsOnTheLandingSpotBeforeTheWalkStarts) {
  Build({});
  RaiseWork();
  // The check has to happen on the very frame the first walk starts, since further steps would
  // carry the student away from the landing spot; the 0.2 allowance covers movement within that
  // frame.
  ASSERT_TRUE(RunUntil([&] { return !manager->WalksStarted.empty(); }, 3.0f));
  FakeStudent& first = *manager->WalksStarted.front();
  EXPECT_TRUE(first.AgentActive);
  EXPECT_LT(glm::distance(first.GetTransform().Position(), kLanding), 0.2f);  // the queue walk began this frame
  // The quarter turn comes from the landing spot; neither the train nor its door sets a rotation
  // in the scene.
  EXPECT_LT(engine::quat::Angle(first.GetTransform().Rotation(), engine::quat::Euler({0, 90, 0})), 0.5f);
}

TEST_F(TrainTest, EightNeededComeInTwoStopsOfFiveThenThree) {
  Build({.spots = 8, .min = 8});
  RaiseWork();
  Run(15.0f);
  // The need is worked out afresh for each stop. First 8 are missing and the limit of five
  // applies; at the second stop 8 - 5 = 3 are missing, so the line reads "3 of 3" and not "3 of
  // 8".
  EXPECT_EQ(InfoLines("arrived"), (std::vector<std::string>{"Train arrived: 5 of 8 needed students get off",
                                                            "Train arrived: 3 of 3 needed students get off"}));
  EXPECT_EQ(manager->Spawned.size(), 8u);
  EXPECT_EQ(Find("Line")->GetComponent<game::QueuePoints>()->GetQueueAmount(), 8);

  Run(10.0f);  // the line is full: the train stays away
  EXPECT_EQ(train->GetStopsCount(), 2);
  EXPECT_EQ(manager->Spawned.size(), 8u);
}

TEST_F(TrainTest, FourSpotLineTakesTheFifthStudentOnceTheTableLetsTheHeadThrough) {
  // The minimum (8) is above the line's spots (4): a stop brings five, one more than fit.
  Build({.spots = 4, .min = 8, .table = true, .dequeueDelay = 3.0f});
  RaiseWork();
  ASSERT_TRUE(RunUntil([&] { return manager->Spawned.size() >= 5; }, 5.0f));
  EXPECT_EQ(FirstLine("arrived"), "Train arrived: 5 of 8 needed students get off");

  // Copied because `Spawned` can grow as later trains bring more students; the test follows just
  // the first five.
  std::vector<FakeStudent*> firstStop(manager->Spawned.begin(), manager->Spawned.begin() + 5);
  auto passed = [&](FakeStudent* s) {
    return std::find(manager->WalksEnded.begin(), manager->WalksEnded.end(), s) != manager->WalksEnded.end();
  };
  // All five must get through, including the one for whom the four spots had no room at first. Its
  // walk can end only if it is taken into the line after a spot has come free.
  ASSERT_TRUE(RunUntil([&] { return std::all_of(firstStop.begin(), firstStop.end(), passed); }, 60.0f));
  EXPECT_LE(Find("Line")->GetComponent<game::QueuePoints>()->GetQueueAmount(), 4);
  // Let through, they walk on and leave the head spot free.
  EXPECT_EQ(firstStop.front()->Destinations.back(), glm::vec3(0, 0, 5));
}

TEST_F(TrainTest, WithoutItsStudentsManagerItSaysSoAndNeverRuns) {
  Build({.manager = false});
  // The progress is raised on purpose: it shows that the missing manager is what holds the train
  // back, not a counter at zero.
  RaiseWork();
  Run(5.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Train: Train is missing _studentsManager; it will not run"));
  EXPECT_EQ(TrainAt(), kStart);
  EXPECT_EQ(train->GetStopsCount(), 0);
}

TEST_F(TrainTest, LevelStartRaisesTheTrainProgressOnlyInAGameThatHasNotGotIt) {
  const std::string scene = R"({"objects": [{"id": "w", "name": "Work", "components": [
      {"type": "ProgressCaller", "fields": {"_progress": "Train", "_onProgressUpdated": "Progress"}},
      {"type": "ProgressCallerOnStart", "fields": {"_callers": ["w"]}}]}]})";
  for (const int saved : {0, 1, 3}) {
    // The save outlives each loaded scene, so the counter is cleared for every round. Otherwise
    // the 1 left by the first round would make the second start at 2.
    Save().progress().Remove("Train");
    for (int i = 0; i < saved; ++i) Save().AddProgress("Train");
    ASSERT_NE(LoadScene(scene), nullptr);
    Run(0.1f);
    // Only a counter at zero is raised: 0 becomes 1, while 1 and 3 stay as they were, so loading a
    // level again does not add to the progress.
    EXPECT_EQ(Save().GetProgress("Train"), saved == 0 ? 1 : saved) << "saved " << saved;
  }
}
