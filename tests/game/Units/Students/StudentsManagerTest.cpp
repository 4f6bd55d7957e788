#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Navigation/NavMeshAgent.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Quests/QuestListSO.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "tests/game/Units/Students/StudentFixture.h"

using game::FacultyType;
using game::StudentActivityType;
using game::VisitInfo;
using studenttest::FakeEnterTable;
using studenttest::TestActivity;

namespace {

struct ActivityRoom {
  StudentActivityType type;
  bool active = true;
};

// A manager with the fake enter table, seven faculty rooms (seats given per room, each room with
// its plate and a free-room caller whose quest step is "Free" + index) and the activity rooms
// asked for; the settings are a code-made asset.
struct StudentsManagerTest : studenttest::StudentFixture {
  game::StudentsManagerSettingsSO* settings = nullptr;
  game::StudentsManager* manager = nullptr;
  FakeEnterTable* table = nullptr;
  std::vector<game::StudentRoom*> rooms;
  std::vector<TestActivity*> activities;
  game::QuestListSO* quests = nullptr;

  void Build(std::vector<VisitInfo> rules, const std::vector<ActivityRoom>& activityRooms = {},
             std::vector<int> seats = {1, 1, 1, 1, 1, 1, 1}) {
    auto asset = std::make_unique<game::StudentsManagerSettingsSO>();
    settings = asset.get();
    settings->VisitInfo = std::move(rules);
    ASSERT_TRUE(engine::AssetDatabase::Of(engine).Add("TestStudentsSettings", std::move(asset)));
    auto questAsset = std::make_unique<game::QuestListSO>();
    quests = questAsset.get();
    for (std::size_t i = 0; i < seats.size(); ++i) {
      game::Quest q;
      q.QuestData.Condition = "Free" + std::to_string(i);
      quests->Quests.push_back(q);
    }
    ASSERT_TRUE(engine::AssetDatabase::Of(engine).Add("TestQuests", std::move(questAsset)));

    std::string objects =
        R"({"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [60, 0.1, 60]}}]},
      {"id": "table", "name": "Table", "components": [{"type": "FakeEnterTable"}]})";
    std::string roomIds, activityIds;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      const std::string id = "room" + std::to_string(i);
      std::string spots;
      for (int k = 0; k < seats[i]; ++k)
        spots += (k ? ", " : "") + std::string(R"({"id": ")") + id + "spot" + std::to_string(k) +
                 R"(", "name": "Spot", "position": [0, 0, )" + std::to_string(k + 1) + "]}";
      std::string spotIds;
      for (int k = 0; k < seats[i]; ++k) spotIds += (k ? ", \"" : "\"") + id + "spot" + std::to_string(k) + "\"";
      objects += R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(3 * i) +
                 R"(, 0, 5], "rotation": [0, 90, 0], "components": [{"type": "StudentRoom", "fields": {
                   "_activationPlate": ")" +
                 id + R"(plate", "_settings": "ActivitySettings", "_points": [)" + spotIds + R"(],
                   "_onRoomFreeCustomTargetSetter": [")" +
                 id + R"(free"],
                   "_materials": [{"FacultyType": "Blue"}, {"FacultyType": "Green"}, {"FacultyType": "Orange"}, {"FacultyType": "Red"}]}}],
                 "children": [)" +
                 spots + (spots.empty() ? "" : ", ") + R"({"id": ")" + id +
                 R"(plate", "name": "Plate", "position": [0, 0, -2], "components": [
                     {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1, 1, 1]}}, {"type": "ActivationPlate"}]},
                   {"id": ")" +
                 id + R"(free", "name": "Free", "components": [{"type": "ProgressCaller", "fields": {
                     "_progress": "Free)" +
                 std::to_string(i) + R"(", "_onProgressUpdated": "ProgressEvent", "_questList": "TestQuests"}}]}]})";
      roomIds += (i ? ", \"" : "\"") + id + "\"";
    }
    for (std::size_t i = 0; i < activityRooms.size(); ++i) {
      const std::string id = "activity" + std::to_string(i);
      const auto type = activityRooms[i].type;
      objects += R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "active": )" +
                 (activityRooms[i].active ? "true" : "false") +
                 R"(, "components": [{"type": "TestActivity", "fields": {"ActivityType": ")" +
                 std::string(EnumNames(type)[static_cast<int>(type)]) + "\"}}]}";
      activityIds += (i ? ", \"" : "\"") + id + "\"";
    }
    objects += R"(, {"id": "manager", "name": "Manager", "components": [{"type": "StudentsManager", "fields": {
        "_settings": "TestStudentsSettings", "_prefab": "Student", "_enterTable": "table",
        "_studentRooms": [)" +
               roomIds + R"(], "_activityRooms": [)" + activityIds + "]}}]}";
    ASSERT_NE(testsupport::LoadSceneText(engine, R"({"objects": [)" + objects + "]}"), nullptr);

    manager = testsupport::FindComponent<game::StudentsManager>(engine, "Manager");
    table = testsupport::FindComponent<FakeEnterTable>(engine, "Table");
    ASSERT_TRUE(manager && table);
    rooms.clear();
    for (std::size_t i = 0; i < seats.size(); ++i)
      rooms.push_back(testsupport::FindComponent<game::StudentRoom>(engine, "room" + std::to_string(i)));
    activities.clear();
    for (std::size_t i = 0; i < activityRooms.size(); ++i) {
      auto* go = testsupport::FindObject(engine, "activity" + std::to_string(i));
      activities.push_back(go ? go->GetComponent<TestActivity>() : nullptr);
    }
  }
};

}  // namespace

TEST_F(StudentsManagerTest, SpawnsNamedStudentsAndTopsUpTheQueue) {
  Build({VisitInfo{}});
  game::Student* first = manager->SpawnStudent({1, 0, 2}, glm::quat(1, 0, 0, 0));
  game::Student* second = manager->SpawnStudent({3, 0, 2}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetGameObject().GetName(), "Student0");
  EXPECT_EQ(second->GetGameObject().GetName(), "Student1");
  EXPECT_EQ(first->GetTransform().Parent(), &manager->GetTransform());
  EXPECT_EQ(first->GetTransform().Position(), glm::vec3(1, 0, 2));
  EXPECT_EQ(manager->GetStudents(), (std::vector<game::Student*>{first, second}));

  // The need is the minimum less the queue and is not cut off at zero: with a minimum of 4, a
  // queue of 3 needs 1 and a queue of 6 gives -2.
  settings->MinStudentsInQueueToSpawnNew = 4;
  struct Case {
    int queue, needed;
  };
  for (const Case& c : {Case{0, 4}, Case{3, 1}, Case{4, 0}, Case{6, -2}}) {
    table->queue = c.queue;
    EXPECT_EQ(manager->GetNeededSpawnAmount(), c.needed) << "queue " << c.queue;
  }
}

// Saved students come back in their faculty's rooms, spread by free seats, with their visited
// activities: those that study first, then leaving ones (their records end with Exit), which sit
// on a seat left over or stand in the room, wishing to leave and takeable. Only a record whose
// faculty has no room at all is logged and dropped from the save.
TEST_F(StudentsManagerTest, RestoresSavedStudentsIntoTheirFacultyRoomsSpreadByFreeSeats) {
  Save().selectedFaculties() = {FacultyType::Blue, FacultyType::Green};
  Save().students() = {{FacultyType::Blue, {StudentActivityType::Cooking, StudentActivityType::Exit}},
                       {FacultyType::Blue, {}},
                       {FacultyType::Green, {StudentActivityType::Cooking}},
                       {FacultyType::Blue, {StudentActivityType::Eating}},
                       {FacultyType::Red, {}},
                       {FacultyType::Blue, {}}};
  Build({VisitInfo{}}, {}, {1, 2, 0, 1, 1, 1, 1});  // Blue: 1 + 2 seats, all taken by those that study
  Run(0.1f);

  std::vector<game::Student*> students = manager->GetStudents();
  ASSERT_EQ(students.size(), 5u);
  struct Expected {
    FacultyType faculty;
    game::StudentRoom* room;
    StudentActivityType wish;
    bool seated;
  };
  const std::vector<Expected> expected{{FacultyType::Blue, rooms[1], StudentActivityType::Room, true},
                                       {FacultyType::Green, rooms[3], StudentActivityType::Room, true},
                                       {FacultyType::Blue, rooms[0], StudentActivityType::Room, true},
                                       {FacultyType::Blue, rooms[1], StudentActivityType::Room, true},
                                       {FacultyType::Blue, rooms[0], StudentActivityType::Exit, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    game::Student& s = *students[i];
    const auto seated = expected[i].room->UsingStudents();
    EXPECT_EQ(s.Faculty(), expected[i].faculty) << i;
    EXPECT_EQ(s.GetRoom(), expected[i].room) << i;
    EXPECT_EQ(s.ActivityType(), expected[i].wish) << i;
    EXPECT_EQ(std::find(seated.begin(), seated.end(), &s) != seated.end(), expected[i].seated) << i;
    EXPECT_TRUE(s.Agent()->IsEnabled()) << i;
  }
  EXPECT_EQ(students[1]->PassedActivities(), (std::vector<StudentActivityType>{StudentActivityType::Cooking}));
  EXPECT_FALSE(students[0]->TakeController().CanActivate);  // studying first
  EXPECT_TRUE(students[4]->TakeController().CanActivate);   // leaving: a leader may take it at once
  EXPECT_EQ(table->rents, (std::vector<FacultyType>{FacultyType::Blue, FacultyType::Green, FacultyType::Blue,
                                                    FacultyType::Blue, FacultyType::Blue}));

  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant find a room for a saved student!"));
  ASSERT_EQ(Save().students().size(), 5u);
  EXPECT_TRUE(std::none_of(Save().students().begin(), Save().students().end(),
                           [](const game::StudentSaveInfo& r) { return r.Faculty == FacultyType::Red; }));

  // Taken, the leaving student releases its seat at the enter table; its record keeps one mark.
  studenttest::TestLeader& leader = Leader(students[4]->GetTransform().Position());
  ASSERT_TRUE([&] {
    for (int i = 0; i < 120 && leader.Followers.empty(); ++i) engine.Step(studenttest::kFrame);
    return !leader.Followers.empty();
  }());
  EXPECT_EQ(table->finished, (std::vector<game::IStudent*>{students[4]}));
  EXPECT_EQ(Save().students()[0].VisitedActivities,
            (std::vector<StudentActivityType>{StudentActivityType::Cooking, StudentActivityType::Exit}));
}

// Faculties get rooms by their position in the selection (a fourth gets none); once a second the
// first free room of each assigned faculty is marked free.
TEST_F(StudentsManagerTest, AssignsRoomsBySelectionAndMarksFreeRooms) {
  Save().selectedFaculties() = {FacultyType::Red, FacultyType::Blue, FacultyType::Orange, FacultyType::Green};
  Build({VisitInfo{}}, {}, {0, 1, 1, 1, 1, 1, 1});
  Run(0.1f);
  const std::vector<FacultyType> expected{FacultyType::Red,  FacultyType::Red,    FacultyType::Red,   FacultyType::Blue,
                                          FacultyType::Blue, FacultyType::Orange, FacultyType::Orange};
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    EXPECT_TRUE(rooms[i]->HasInit()) << i;
    EXPECT_EQ(rooms[i]->Faculty(), expected[i]) << i;
  }
  Run(1.0f);
  // Red's search passes the seatless room 0 and stops at room 1. Room 2 has a free seat as well
  // but stays unmarked, since one room per faculty is marked; the same holds for rooms 4 and 6.
  const std::vector<bool> marked{false, true, false, true, false, true, false};  // room 0 has no seat
  for (std::size_t i = 0; i < rooms.size(); ++i)
    EXPECT_EQ(quests->Quests[i].QuestData.Target.Get(), marked[i] ? &rooms[i]->GetTransform() : nullptr) << i;
}

// After an activity the student wishes for its room, waits as that activity's finisher until a
// leader takes it, and a leaving student frees its seat at the enter table when taken.
TEST_F(StudentsManagerTest, FinishedActivityAndTakenStudentsAreCounted) {
  Save().students() = {{FacultyType::Green, {}}};
  Build({VisitInfo{}});
  game::Student* s = manager->SpawnStudent({0, 0, 0}, glm::quat(1, 0, 0, 0));
  s->SetSaveInfo(Save().students()[0]);
  s->SetNewActivity(StudentActivityType::Cooking, false, false);

  EXPECT_TRUE(manager->SetNewActivity(*s));
  EXPECT_EQ(s->ActivityType(), StudentActivityType::Room);
  EXPECT_EQ(Save().students()[0].VisitedActivities, (std::vector<StudentActivityType>{StudentActivityType::Cooking}));
  // The student counts twice here: under its new wish and, until taken, under the activity it has
  // just finished.
  EXPECT_EQ(manager->GetStudentsWithPreviousActivity(StudentActivityType::Cooking), 1);
  EXPECT_EQ(manager->GetStudentsWithActivity(StudentActivityType::Room), 1);
  manager->OnTaken(*s);
  EXPECT_EQ(manager->GetStudentsWithPreviousActivity(StudentActivityType::Cooking), 0);
  EXPECT_TRUE(table->finished.empty());

  // The wish is Room by now, so this call treats the student as done studying and picks the next
  // wish by the visit rules, where the earlier call turned Cooking into Room.
  manager->SetNewActivity(*s);  // one activity done, default rule: leave
  EXPECT_EQ(s->ActivityType(), StudentActivityType::Exit);
  manager->OnTaken(*s);
  EXPECT_EQ(table->finished, (std::vector<game::IStudent*>{s}));

  // OnExit takes the student off the list at once, while its object lives on until the pop-down
  // has ended; hence the half second before the lookup.
  manager->OnExit(*s);
  EXPECT_TRUE(manager->GetStudents().empty());
  Run(0.5f);
  EXPECT_EQ(testsupport::FindObject(engine, "Student0"), nullptr) << "destroyed once popped down";
}

// ---- the next wish after studying, by the visit rules ----

struct NextWishCase {
  const char* name;
  // The row is picked by the number of different activity types with an open room, and an index
  // past the end falls back to the last row.
  std::vector<VisitInfo> rules;
  std::vector<ActivityRoom> rooms;
  std::vector<StudentActivityType> done;
  StudentActivityType expected;
};

struct NextWish : StudentsManagerTest, ::testing::WithParamInterface<NextWishCase> {};

TEST_P(NextWish, FollowsTheVisitRules) {
  const NextWishCase& c = GetParam();
  Build(c.rules, c.rooms);
  Run(0.1f);
  game::Student* s = manager->SpawnStudent({0, 0, 0}, glm::quat(1, 0, 0, 0));
  s->Load(game::StudentSaveInfo{FacultyType::Blue, c.done});
  // The visit rules come into play from a Room wish; from a wish such as Cooking the manager would
  // send the student back to its room first.
  s->SetNewActivity(StudentActivityType::Room, false, true);
  manager->SetNewActivity(*s);
  EXPECT_EQ(s->ActivityType(), c.expected);
}

namespace {
using A = StudentActivityType;
// Chances of 100 and -1 make the roll certain to succeed or fail, so the cases don't depend on the
// random seed.
VisitInfo Rule(int min, int max, bool roll = false, float chance = 50) { return VisitInfo{min, max, roll, chance}; }
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    StudentsManager, NextWish,
    ::testing::Values(
        NextWishCase{"NoRoomOpenLeaves", {Rule(1, 1)}, {}, {}, A::Exit},
        NextWishCase{"FirstActivity", {Rule(1, 1), Rule(1, 3)}, {{A::Cooking}}, {}, A::Cooking},
        NextWishCase{"ClosedRoomIsSkipped", {Rule(1, 3)}, {{A::Cooking, false}, {A::Eating}}, {}, A::Eating},
        NextWishCase{"EveryOpenTypeDoneLeaves", {Rule(1, 1), Rule(1, 3)}, {{A::Cooking}}, {A::Cooking}, A::Exit},
        NextWishCase{"RowByOpenTypes",
                     {Rule(1, 1), Rule(1, 1), Rule(1, 3)},
                     {{A::Cooking}, {A::Eating}, {A::Cooking}},
                     {A::Cooking},
                     A::Eating},
        NextWishCase{
            "RowIndexClamped", {Rule(1, 2)}, {{A::Cooking}, {A::Eating}, {A::Fight}}, {A::Cooking, A::Eating}, A::Exit},
        NextWishCase{"MaximumReachedLeaves", {Rule(1, 2), Rule(1, 2)}, {{A::Fight}}, {A::Cooking, A::Eating}, A::Exit},
        NextWishCase{"RollAtMinimumLeaves", {Rule(1, 1), Rule(1, 3, true, 100)}, {{A::Cooking}}, {A::Eating}, A::Exit},
        NextWishCase{"RollAtMinimumStays", {Rule(1, 1), Rule(1, 3, true, -1)}, {{A::Cooking}}, {A::Eating}, A::Cooking},
        NextWishCase{"NoRollAboveMinimum",
                     {Rule(1, 1), Rule(1, 3, true, 100)},
                     {{A::Cooking}},
                     {A::Eating, A::Fight},
                     A::Cooking}),
    [](const ::testing::TestParamInfo<NextWishCase>& info) { return std::string(info.param.name); });
