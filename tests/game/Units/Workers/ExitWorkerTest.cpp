/*
 * Runs the exit worker through small simulated scenes, from fetching students who want to leave to
 * the lines logged at the exit table. A test sets the saved progress levels, builds the scene,
 * places students and then steps frames until a condition holds or the time runs out. Results are
 * read from the worker itself, from its logged deliveries, from the progress event channel and
 * from the analytics queue. Levels saved before the build decide the starting size; later changes
 * take effect once a progress event is raised. The last test loads broken worker fields and
 * expects the scene to be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Animator.h"
#include "game/Units/Workers/ExitWorker.h"
#include "game/Utils/Analytics.h"
#include "tests/game/Units/Workers/WorkersFixture.h"

using game::ExitWorker;
using workerstest::FacultyType;
using workerstest::StudentActivityType;

namespace {

struct ExitWorkerTest : workerstest::WorkersTest {
  ExitWorker* worker = nullptr;
  int mostFollowers = 0;

  static constexpr const char* kSizing = R"("_capacities": [1, 2], "_speeds": [4])";

  // Only x and z of `at` reach the scene text; the height is fixed at 0. The default position is
  // the idle point itself, so a test that wants to see the worker walk there must move it first.
  void BuildWorker(const std::string& sizing = kSizing, const glm::vec3& at = {-8, 0, 0}) {
    const std::string position = "[" + std::to_string(at.x) + ", 0, " + std::to_string(at.z) + "]";
    Build(workerstest::Worker(
        "ExitWorker", "ExitWorker", position,
        R"("_exitTable": "exitTable", "_capacityProgress": "ExitWorkerCapacity", "_speedProgress": "ExitWorkerSpeed",
                                 "_hireProgress": "ExitWorker", "_analyticsName": "Exit", )" +
            sizing));
    worker = Find<ExitWorker>("ExitWorker");
    // ASSERT_NE needs a function returning void, which is why the worker is handed over through
    // the member.
    ASSERT_NE(worker, nullptr);
  }
  // Steps until every student has left the school, noting the most followers the worker had.
  bool RunUntilAllLeft(float seconds) {
    return RunUntil(
        [&] {
          // The condition runs before each frame and once more at the end, so this running maximum
          // also catches a follower count that lasts a single frame.
          mostFollowers = std::max(mostFollowers, worker->GetFollowersAmount());
          return manager->GetStudents().empty();
        },
        seconds);
  }
};

}  // namespace

TEST_F(ExitWorkerTest, CapacityOneIdlesThenBringsEachLeavingStudentOnItsOwnTrip) {
  BuildWorker();
  ASSERT_EQ(worker->GetCapacity(), 1);
  game::Student& a = NewStudent({4, 0, -6}, FacultyType::Blue, StudentActivityType::Room);
  game::Student& b = NewStudent({-3, 0, -8}, FacultyType::Green, StudentActivityType::Room);
  // About 9.4 units from the idle point (8 along x, 5 along z): at speed 4 that is roughly 2.4 s
  // of walking, which fits in the 4 s run below.
  worker->GetTransform().SetPosition({0, 0, 5});

  // Nobody wants to leave: it walks to its idle point and stays there.
  engine::Animator* animator = worker->GetComponent<engine::Animator>();
  ASSERT_TRUE(RunUntil([&] { return animator->GetFloat("Speed") == 1.0f; }, 1.0f));  // walking
  Run(4.0f);
  EXPECT_LT(Distance(*worker, {-8, 0, 0}), 0.5f);
  EXPECT_EQ(worker->GetFollowersAmount(), 0);
  EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);

  // Both students start wishing for a room, so the idle phase above has nobody to fetch. Switching
  // the two wishes without a frame between them lets capacity alone decide the number of trips.
  a.SetNewActivity(StudentActivityType::Exit, false, false);
  b.SetNewActivity(StudentActivityType::Exit, false, false);
  ASSERT_TRUE(RunUntilAllLeft(60.0f));
  EXPECT_EQ(mostFollowers, 1);
  EXPECT_EQ(Deliveries(), (std::vector<std::string>{"ExitWorker delivered 1 student to the exit table",
                                                    "ExitWorker delivered 1 student to the exit table"}));
  EXPECT_TRUE(RunUntil([&] { return Distance(*worker, {-8, 0, 0}) < 0.5f; }, 10.0f));  // back to idle
}

TEST_F(ExitWorkerTest, CapacityTwoTakesBothLeavingStudentsOnOneTrip) {
  // Level 1 picks the second entry of [1, 2]. It is saved before the build because no progress
  // event is raised here to resize the worker later.
  Save().progress()["ExitWorkerCapacity"] = 1;
  BuildWorker();
  ASSERT_EQ(worker->GetCapacity(), 2);
  NewStudent({2, 0, -6}, FacultyType::Blue, StudentActivityType::Exit);
  NewStudent({6, 0, -9}, FacultyType::Red, StudentActivityType::Exit);  // apart: a second fetch
  ASSERT_TRUE(RunUntilAllLeft(40.0f));
  // The peak of two followers and the single delivery line belong together: two separate trips
  // would show a peak of 1 and two lines.
  EXPECT_EQ(mostFollowers, 2);
  EXPECT_EQ(Deliveries(), (std::vector<std::string>{"ExitWorker delivered 2 students to the exit table"}));
}

TEST_F(ExitWorkerTest, LeavesAStudentToTheLeaderWhoseTakeTimerRuns) {
  // The worker starts half a unit from the student, so distance can't be the reason it takes
  // nobody.
  BuildWorker(kSizing, {2, 0, -6});
  game::Student& s = NewStudent({2, 0, -6.5f}, FacultyType::Blue, StudentActivityType::Exit);
  // The player is parked far off at (-25, 0, -25), so its take is started by hand: the student
  // gets its leader and the player lists it as being taken.
  s.TakeController().SetLeader(player);
  player->AddPreTake(s.TakeController());
  int workerTakes = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Summed over the frames, not just read at the end: a take that began and was dropped
        // again would still leave a count above zero.
        workerTakes += worker->PreTakingAmount() + worker->GetFollowersAmount();
        return player->GetFollowersAmount() == 1;
      },
      2.0f));
  Run(2.0f);  // it follows the player away; the worker goes idle
  EXPECT_EQ(workerTakes, 0);
  EXPECT_EQ(worker->GetFollowersAmount(), 0);
  EXPECT_EQ(player->Students(), (std::vector<game::IStudent*>{&s}));
}

TEST_F(ExitWorkerTest, SpeedAndCapacityFollowTheirProgressesClampedIntoTheLists) {
  BuildWorker(R"("_speeds": [2, 3, 4], "_capacities": [1, 2, 3])");
  int updates = 0;
  worker->OnUpdated.Subscribe(this, [&] { ++updates; });
  struct Case {
    int speedLevel, capacityLevel;
    float speed;
    int capacity;
  };
  // Levels index the lists and stop at the last entry: 1 and 2 give speed 3 and capacity 3, while
  // 7 and 9 both end at index 2, giving 4 and 3. The last case goes back down, so sizes must be
  // able to shrink too.
  for (const Case& c : {Case{1, 2, 3.0f, 3}, Case{7, 9, 4.0f, 3}, Case{0, 1, 2.0f, 2}}) {
    Save().progress()["ExitWorkerSpeed"] = c.speedLevel;
    Save().progress()["ExitWorkerCapacity"] = c.capacityLevel;
    Progress().Invoke("SomethingElse");  // another progress changes nothing
    // The capacity progress is never raised here, yet the capacity is expected to follow: one
    // event refreshes both sizes.
    Progress().Invoke("ExitWorkerSpeed");
    EXPECT_EQ(worker->Agent()->Speed(), c.speed) << c.speedLevel;
    EXPECT_EQ(worker->GetSpeed(), c.speed) << c.speedLevel;  // the followers match the agent
    EXPECT_EQ(worker->GetCapacity(), c.capacity) << c.capacityLevel;
  }
  EXPECT_EQ(updates, 0);  // resizing a worker raises no OnUpdated
}

TEST_F(ExitWorkerTest, EveryPurchaseOfTheHiringProgressSendsTheHireEvent) {
  BuildWorker();
  // Drops whatever building the scene may have queued, so the sends run below come from the three
  // progress events.
  game::Analytics::EventsQueue().clear();
  Progress().Invoke("ExitWorkerCapacity");  // not the hiring progress
  Progress().Invoke("ExitWorker");
  Progress().Invoke("ExitWorker");
  auto& queue = game::Analytics::EventsQueue();
  while (!queue.empty()) {
    // Taken out and popped before it runs, so a send that queues another leaves the deque in order
    // and the loop picks up the new one.
    auto send = std::move(queue.front());
    queue.pop_front();
    send();
  }
  std::vector<nlohmann::ordered_json> hires;
  for (const std::string& line : engine::SdkEventLog::Get().Lines()) {
    auto json = nlohmann::ordered_json::parse(line);
    // One call can write lines for several SDKs, so the event SDK's line is picked out to count
    // each hire once.
    if (json["sdk"] == "event" && json["name"] == "Workers_hired") hires.push_back(json["params"]);
  }
  ASSERT_EQ(hires.size(), 2u);
  EXPECT_EQ(hires[0]["Worker_type"], "Exit");
  EXPECT_TRUE(hires[0].contains("Level") && hires[0].contains("Playtime"));
}

TEST_F(ExitWorkerTest, SizingListsAndTheRoomsWorkersListAreCheckedOnLoad) {
  struct Case {
    std::string kind, fields, error;
  };
  // An empty list is reported at the list's own path, a negative value at the path of its element,
  // such as /_capacities/1 for the -1 in [2, -1].
  for (const Case& c : {Case{"ExitWorker", R"("_speeds": [], "_capacities": [1])",
                             "/fields/_speeds: expected an array of at least 1 element, got 0"},
                        Case{"ExitWorker", R"("_speeds": [3], "_capacities": [2, -1])",
                             "/fields/_capacities/1: expected every element >= 0, element 1 is -1"},
                        Case{"ActivitiesWorker", R"("_speeds": [-3], "_capacities": [1])",
                             "/fields/_speeds/0: expected every element >= 0, element 0 is -3"},
                        Case{"RoomsWorker", R"("_allowedActivitiesToTake": [])",
                             "/fields/_allowedActivitiesToTake: expected an array of at least 1 element, got 0"}}) {
    // Cleared for each case, so an error left by the previous one can't satisfy the check.
    log.Clear();
    EXPECT_EQ(Load(workerstest::Worker(c.kind, "Broken", "[0, 0, 0]", c.fields)), nullptr) << c.fields;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.fields;
  }
}
