#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Render/Material.h"
#include "engine/Render/ShapeRenderer.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/ProgressCaller.h"
#include "tests/game/Level/Activities/RoomScenes.h"

using game::FacultyType;
using game::IStudent;
using game::StudentActivityType;
using game::StudentRoom;
using roomstest::RoomsTest;

namespace {

using Students = std::vector<IStudent*>;

// The room takes only students of its faculty, and nobody before it has one; two active seats
// (of three spots) take two, and the walk over the followers stops at the first eligible student
// it cannot seat, so that one and every later follower stay with the leader.
TEST_F(RoomsTest, FacultyRoomSeatsItsFacultyUpToItsActiveSpotsAndRefusesTheRest) {
  Build(roomstest::FacultyRoom("Room", 0, 3, 2) + ", " + roomstest::FacultyRoom("RedRoom", 12, 1));
  auto* room = Find<StudentRoom>("Room");
  auto* red = Find<StudentRoom>("RedRoom");
  ASSERT_TRUE(room && red);
  EXPECT_EQ(room->GetSlots(), 2);

  game::Student& b1 = NewStudent({0, 0, -5}, FacultyType::Blue, StudentActivityType::Room);
  game::Student& g = NewStudent({1, 0, -5}, FacultyType::Green, StudentActivityType::Room);
  game::Student& b2 = NewStudent({-1, 0, -5}, FacultyType::Blue, StudentActivityType::Room);
  game::Student& b3 = NewStudent({2, 0, -5}, FacultyType::Blue, StudentActivityType::Room);
  Lead({&b1, &g, &b2, &b3});

  StepOn("RoomPlate");
  Run(0.5f);
  EXPECT_EQ(Followers(), (Students{&b1, &g, &b2, &b3})) << "no faculty yet: nobody is taken";

  red->SetFaculty(FacultyType::Red);  // the room has no Red look
  EXPECT_FALSE(red->HasInit());
  room->SetFaculty(FacultyType::Blue);
  EXPECT_TRUE(room->HasInit());
  EXPECT_EQ(Find<engine::ShapeRenderer>("RoomDesk")->GetMaterial(),
            engine::AssetDatabase::Of(engine).Get<engine::Material>("Stone"));

  StepOff();
  Run(0.1f);
  StepOn("RoomPlate");
  Run(0.5f);
  EXPECT_EQ(Followers(), (Students{&g, &b3}));
  EXPECT_EQ(room->UsingStudents(), (Students{&b1, &b2}));
  EXPECT_FALSE(room->CanAddFollowers());
  EXPECT_NE(room->SpotOf(b1), room->SpotOf(b2));
  EXPECT_TRUE(log.Contains("Student0 dropped at Room"));
}

struct StudyCase {
  const char* name;
  bool withActivityRoom;             // an open activity the student has not done
  StudentActivityType expectedWish;  // after studying
  bool paysTips;                     // only leaving students pay a faculty room
};

struct StudyEnd : RoomsTest, ::testing::WithParamInterface<StudyCase> {};

// A seated student studies (book or feather), is given its next wish by the manager and keeps its
// seat, showing the wish, until a leader takes it; the seat frees then, and the room tips only
// for a student on its way out.
TEST_P(StudyEnd, TheNextWishThenTheSeatFreesWhenTaken) {
  const StudyCase& c = GetParam();
  Save().selectedFaculties() = {FacultyType::Blue};
  Build(roomstest::FacultyRoom("Room", 0, 1) +
            (c.withActivityRoom ? ", " + roomstest::ActivityRoom("CookingRoom", "Cooking", 20, 1, 1) : ""),
        R"("Room")", c.withActivityRoom ? R"("Cooking")" : "");
  Run(0.1f);  // the manager gives the room its faculty
  auto* room = Find<StudentRoom>("Room");
  ASSERT_TRUE(room && room->HasInit());

  game::Student& s = NewStudent({0, 0, -5}, FacultyType::Blue, StudentActivityType::Room);
  Lead({&s});
  StepOn("RoomPlate");
  Run(0.4f);
  ASSERT_EQ(room->UsingStudents(), (Students{&s}));
  StepOff();

  Run(8.0f);  // walk to the spot, 1 s of study, the prop put away
  EXPECT_EQ(s.ActivityType(), c.expectedWish);
  EXPECT_EQ(s.GetRoom(), room);
  EXPECT_EQ(LayerWeight(s, "Book") + LayerWeight(s, "Feather"), 0.0f);
  EXPECT_TRUE(log.Contains("Student0 finished studying in Room"));
  EXPECT_EQ(room->UsingStudents(), (Students{&s})) << "the seat is held until the student is taken";
  EXPECT_TRUE(s.TakeController().CanActivate);

  s.TakeController().SetLeader(leader);
  leader->AddPreTake(s.TakeController());
  Run(0.5f);
  EXPECT_EQ(Followers(), (Students{&s}));
  EXPECT_TRUE(room->UsingStudents().empty());
  EXPECT_TRUE(room->CanAddFollowers());
  const int tips = Find<game::MoneyStack>("RoomTips")->SavedStack();
  if (c.paysTips) {
    EXPECT_GE(tips, 1);
    EXPECT_LE(tips, 2);
  } else {
    EXPECT_EQ(tips, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, StudyEnd,
                         ::testing::Values(StudyCase{"ToAnActivity", true, StudentActivityType::Cooking, false},
                                           StudyCase{"ToTheExit", false, StudentActivityType::Exit, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tutorial: nobody finishes before three students came in; the first to finish raises the
// wants-to-exit step and points the exit-take step at itself, and the second waits until that
// first student has been taken.
TEST_F(RoomsTest, TutorialHoldsStudyEndsUntilAllCameInAndTheFirstLeaverIsTaken) {
  Save().selectedFaculties() = {FacultyType::Blue};
  auto caller = [](const std::string& id, const std::string& progress) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "components": [{"type": "ProgressCaller", "fields": {
      "_progress": ")" +
           progress + R"(", "_onProgressUpdated": "ProgressEvent"}}]})";
  };
  Build(
      roomstest::FacultyRoom(
          "Room", 0, 2, -1, R"(, "_allStudentsEnter": "allIn", "_wantsToExit": "wantsExit", "_exitTake": "exitTake")") +
          ", " + caller("allIn", "AllIn") + ", " + caller("wantsExit", "WantsExit") + ", " +
          caller("exitTake", "ExitTake"),
      R"("Room")");
  Run(0.1f);
  game::Student& first = NewStudent({0, 0, -5}, FacultyType::Blue, StudentActivityType::Room);
  game::Student& second = NewStudent({1, 0, -5}, FacultyType::Blue, StudentActivityType::Room);
  Lead({&first, &second});
  StepOn("RoomPlate");
  Run(0.4f);
  StepOff();
  Save().progress()["AllIn"] = 2;
  Run(8.0f);
  EXPECT_EQ(first.ActivityType(), StudentActivityType::Room) << "only two came in";
  EXPECT_EQ(second.ActivityType(), StudentActivityType::Room);

  Save().progress()["AllIn"] = 3;
  Run(1.0f);
  EXPECT_EQ(Save().GetProgress("WantsExit"), 1) << "raised once, by the first to finish";
  const bool firstLeads = first.ActivityType() != StudentActivityType::Room;
  game::Student& leaver = firstLeads ? first : second;
  game::Student& waiter = firstLeads ? second : first;
  EXPECT_NE(leaver.ActivityType(), StudentActivityType::Room);
  EXPECT_EQ(waiter.ActivityType(), StudentActivityType::Room) << "waits for the first leaver to be taken";

  leaver.TakeController().SetLeader(leader);
  leader->AddPreTake(leaver.TakeController());
  Run(1.0f);
  EXPECT_EQ(Save().GetProgress("ExitTake"), 1);
  EXPECT_NE(waiter.ActivityType(), StudentActivityType::Room);
}

}  // namespace
