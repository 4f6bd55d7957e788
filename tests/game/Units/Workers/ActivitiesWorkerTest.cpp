#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Level/Activities/StudentRoom.h"
#include "game/Units/Workers/ActivitiesWorker.h"
#include "tests/game/Units/Workers/WorkersFixture.h"

using game::ActivitiesWorker;
using workerstest::FacultyType;
using workerstest::StudentActivityType;

namespace {

// Blue is the only chosen faculty. A Blue faculty room at x = -20, a cooking room at x = 10 and
// an eating room at x = 22 (each with its queue, seat, holding area 6 units to the right and plate
// 6 units in front), and the activities worker, capacity 2, at its idle point.
struct ActivitiesWorkerTest : workerstest::WorkersTest {
  ActivitiesWorker* worker = nullptr;

  void BuildScene(int index) {
    Save().selectedFaculties() = {FacultyType::Blue};
    const std::string extra = R"(, "ActivityType": )";
    Build(workerstest::FacultyRoom("BlueRoom", FacultyType::Blue, -20, 2) + ", " +
              roomstest::ActivityRoom("TestActivity", "Cook", 10, 1, 2, extra + "\"Cooking\"") + ", " +
              roomstest::ActivityRoom("TestActivity", "Eat", 22, 1, 2, extra + "\"Eating\"") + ", " +
              workerstest::Worker("ActivitiesWorker", "ActivitiesWorker", "[-8, 0, 0]",
                                  R"("_index": )" + std::to_string(index) + R"(, "_capacities": [2], "_speeds": [5])"),
          R"("BlueRoom")", R"("Cook", "Eat")");
    worker = Find<ActivitiesWorker>("ActivitiesWorker");
    ASSERT_NE(worker, nullptr);
  }
};

}  // namespace

TEST_F(ActivitiesWorkerTest, TakesItsFacultysStudentToTheMatchingRoomAndBackFromItsHoldingArea) {
  BuildScene(2);  // beyond the chosen faculties: the last one, Blue
  game::Student& blue = NewStudent({0, 0, -10}, FacultyType::Blue, StudentActivityType::Eating);
  game::Student& green = NewStudent({-4, 0, -10}, FacultyType::Green, StudentActivityType::Eating);
  game::Student& waitingGreen = NewStudent({10, 0, -10}, FacultyType::Green, StudentActivityType::Room);
  game::StudentsHolder* cookHolder = Find<game::StudentsHolder>("CookHolder");
  cookHolder->AddStudent(waitingGreen);
  auto* blueRoom = Find<game::StudentRoom>("BlueRoom");

  bool tookOthers = false;
  auto seatedInBlueRoom = [&] {
    for (game::IStudent* s : worker->Students()) tookOthers = tookOthers || s != &blue;
    const auto seated = blueRoom->UsingStudents();
    return std::find(seated.begin(), seated.end(), &blue) != seated.end();
  };
  ASSERT_TRUE(RunUntil(seatedInBlueRoom, 90.0f));
  EXPECT_EQ(worker->Faculty(), FacultyType::Blue);
  // To the eating room (the cooking room comes first in the array but serves another wish), and
  // from the eating room's holding area back to the faculty room.
  EXPECT_EQ(Deliveries(), (std::vector<std::string>{"ActivitiesWorker delivered 1 student to Eat",
                                                    "ActivitiesWorker delivered 1 student to BlueRoom"}));
  EXPECT_FALSE(tookOthers);
  EXPECT_EQ(cookHolder->Students(), (std::vector<game::IStudent*>{&waitingGreen}));  // another faculty's: left there
  EXPECT_EQ(green.ActivityType(), StudentActivityType::Eating);

  // Nothing of its faculty to do: back to the idle point.
  EXPECT_TRUE(RunUntil([&] { return Distance(*worker, {-8, 0, 0}) < 0.5f; }, 20.0f));
  EXPECT_EQ(worker->GetFollowersAmount(), 0);
}

TEST_F(ActivitiesWorkerTest, FollowersWithoutAFreeFacultyRoomStayWithItUntilASeatFrees) {
  BuildScene(0);
  auto* blueRoom = Find<game::StudentRoom>("BlueRoom");
  // Both seats taken by students who are still studying.
  for (float x : {-21.0f, -19.0f})
    blueRoom->ForceAdd(NewStudent({x, 0, 0}, FacultyType::Blue, StudentActivityType::Room));
  game::Student& back = NewStudent({28, 0, 0}, FacultyType::Blue, StudentActivityType::Room);
  Find<game::StudentsHolder>("EatHolder")->AddStudent(back);

  ASSERT_TRUE(RunUntil([&] { return worker->GetFollowersAmount() == 1; }, 20.0f));
  Run(0.4f);  // the faculty room is full: it keeps the student and stops at no plate
  EXPECT_EQ(worker->Students(), (std::vector<game::IStudent*>{&back}));
  EXPECT_FALSE(blueRoom->CanAddFollowers());

  // Studying ends (1 s): the finished students take a new wish and keep their seats until taken;
  // the worker takes them to activities, which frees the seats, and brings `back` in.
  auto seated = [&] {
    const auto using_ = blueRoom->UsingStudents();
    return std::find(using_.begin(), using_.end(), &back) != using_.end();
  };
  ASSERT_TRUE(RunUntil(seated, 90.0f));
}
