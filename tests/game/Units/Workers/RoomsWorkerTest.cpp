#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Level/Activities/StudentRoom.h"
#include "game/Units/Workers/RoomsWorker.h"
#include "tests/game/Units/Workers/WorkersFixture.h"

using game::RoomsWorker;
using workerstest::FacultyType;
using workerstest::StudentActivityType;

namespace {

bool Holds(const std::vector<game::IStudent*>& students, const game::IStudent& s) {
  return std::find(students.begin(), students.end(), &s) != students.end();
}

// Blue and Green are chosen: a Blue room at x = -20 and a Green room at x = 20 (each two seats),
// the entry waiting area at (0, 0, -12) with its collection plate 3 units in front, and the rooms
// worker, capacity 2, at its idle point.
struct RoomsWorkerTest : workerstest::WorkersTest {
  RoomsWorker* worker = nullptr;
  game::StudentsHolder* entry = nullptr;

  void BuildScene(float studySeconds) {
    activityDuration = studySeconds;
    Save().selectedFaculties() = {FacultyType::Blue, FacultyType::Green};
    Build(workerstest::FacultyRoom("BlueRoom", FacultyType::Blue, -20, 2) + ", " +
              workerstest::FacultyRoom("GreenRoom", FacultyType::Green, 20, 2) + ", " +
              R"({"id": "entry", "name": "Entry", "position": [0, 0, -12], "components": [
                   {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [3, 1, 2]}},
                   {"type": "StudentsHolder", "fields": {"Coll": "entry", "ActivationPlate": "EntryPlate"}}],
                 "children": [)" +
              roomstest::Plate("EntryPlate", "[0, 0, -3]") + "]}, " +
              workerstest::Worker(
                  "RoomsWorker", "RoomsWorker", "[-8, 0, 0]",
                  R"("_studentsHolder": "entry", "_exitTable": "exitTable", "_capacities": [2], "_speeds": [5])"),
          R"("BlueRoom", "BlueRoom", "BlueRoom", "GreenRoom")");
    worker = Find<RoomsWorker>("RoomsWorker");
    entry = Find<game::StudentsHolder>("Entry");
    ASSERT_TRUE(worker && entry);
  }
};

}  // namespace

TEST_F(RoomsWorkerTest, EmptiesTheWaitingAreaIntoEachFacultysRoomThenTakesTheLeaverOutThenIdlesTakingNobody) {
  BuildScene(30.0f);  // they study for longer than the test runs
  game::Student& blue = NewStudent({0, 0, -12}, FacultyType::Blue, StudentActivityType::Room);
  game::Student& green = NewStudent({1, 0, -12}, FacultyType::Green, StudentActivityType::Room);
  entry->AddStudent(blue);
  entry->AddStudent(green);
  NewStudent({10, 0, -4}, FacultyType::Green, StudentActivityType::Exit);
  auto* blueRoom = Find<game::StudentRoom>("BlueRoom");
  auto* greenRoom = Find<game::StudentRoom>("GreenRoom");

  int mostFollowers = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        mostFollowers = std::max(mostFollowers, worker->GetFollowersAmount());
        return Holds(blueRoom->UsingStudents(), blue) && Holds(greenRoom->UsingStudents(), green) &&
               manager->GetStudents().size() == 2;
      },
      90.0f));
  EXPECT_EQ(mostFollowers, 2);  // both from the waiting area on one trip
  const std::vector<std::string> deliveries = Deliveries();
  ASSERT_EQ(deliveries.size(), 3u);
  EXPECT_EQ(deliveries[2], "RoomsWorker delivered 1 student to the exit table");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  // Idle with interaction off: a student who may be taken stands in its way and is left alone.
  ASSERT_TRUE(RunUntil([&] { return Distance(*worker, {-8, 0, 0}) < 0.5f; }, 20.0f));
  EXPECT_FALSE(worker->CanInteract);
  game::Student& passer = NewStudent({-8, 0, -0.8f}, FacultyType::Blue, StudentActivityType::Room);
  Run(1.0f);
  EXPECT_EQ(passer.TakeController().Leader(), nullptr);
  EXPECT_EQ(worker->GetFollowersAmount(), 0);
}

TEST_F(RoomsWorkerTest, AFollowerWithoutAFreeRoomOfItsFacultyStaysWithItPastTheExitJob) {
  BuildScene(1.0f);
  // The Green room is full; its two students want to leave once they have studied (1 s): there is
  // no activity room to go to.
  auto* greenRoom = Find<game::StudentRoom>("GreenRoom");
  for (float x : {19.0f, 21.0f})
    greenRoom->ForceAdd(NewStudent({x, 0, 0}, FacultyType::Green, StudentActivityType::Room));
  game::Student& green = NewStudent({0, 0, -12}, FacultyType::Green, StudentActivityType::Room);
  entry->AddStudent(green);

  // It collects the waiting student, finds no seat for it, and takes a leaving student to the
  // table with it still following.
  ASSERT_TRUE(RunUntil([&] { return !Deliveries().empty(); }, 40.0f));
  EXPECT_EQ(Deliveries()[0], "RoomsWorker delivered 1 student to the exit table");
  EXPECT_EQ(worker->Students(), (std::vector<game::IStudent*>{&green}));

  // That student's seat is free now: the next rooms job brings it in.
  ASSERT_TRUE(RunUntil([&] { return Holds(greenRoom->UsingStudents(), green); }, 40.0f));
  EXPECT_EQ(Deliveries()[1], "RoomsWorker delivered 1 student to GreenRoom");
}
