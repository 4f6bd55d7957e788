/*
 * Runs whole admissions through an enter table in a small scene assembled from JSON text: a
 * student walks up, queues, is served, pays, receives a faculty and goes on to the waiting area.
 * Build has to come first in a test, since it loads the scene and fills the pointers the helpers
 * and checks read. Arrive then sends a student on its way, PlayerOnPlate starts or stops the
 * player's service, and RunUntil steps the engine until a condition holds. Outcomes are read from
 * the table, the pile, the save, the captured log and the recorded haptics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/RecordingHaptics.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/EnterTable.h"
#include "game/Level/EnterTableSettingsSO.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/StudentsHolder.h"
#include "game/UI/FillBar.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Utils/PopTransform.h"
#include "tests/game/Units/Students/StudentFixture.h"

using game::FacultyType;

namespace {

using Faculties = std::vector<FacultyType>;

// What a test may vary in the scene. The tests pass it with designated initializers, which C++
// accepts only in declaration order, so reordering these fields breaks the Build calls.
struct Layout {
  Faculties selected{FacultyType::Blue, FacultyType::Green};
  // An entry of 0 still builds the room, only with an empty _points list. The default therefore
  // builds four rooms, with one seat for the first selected faculty (room 0) and one for the
  // second (room 3).
  std::vector<int> seats{1, 0, 0, 1};  // per faculty room; selection position 0 gets rooms 0-2, 1 gets 3-4
  int spots = 3;                       // in the entry line
  // Becomes the "active" flag of the Assistant object; when true, the table serves with no player
  // on the plate.
  bool assistant = false;
  int passCost = 10;
};

// The enter table at the origin with its plate at x = 3, its line along -z (head at z = -3), its
// pile, fill bar, hat, no-free-seat indicator and entry waiting area at x = -6; faculty rooms far
// off at z = 15; a students manager; the player's leader waiting at x = 20.
struct EnterTableTest : studenttest::StudentFixture {
  // Installed while the fixture is constructed, so the recorder is in place before Build loads
  // anything that could pulse.
  engine::RecordingHaptics& haptics = engine::RecordingHaptics::Install();
  // This pointer and those below are null until Build finds the components in the loaded scene;
  // the fixture does not own them.
  game::EnterTable* table = nullptr;
  game::StudentsManager* manager = nullptr;
  game::QueuePoints* line = nullptr;
  game::MoneyStack* pile = nullptr;
  game::StudentsHolder* holder = nullptr;
  game::PopTransform* noFreeRooms = nullptr;
  game::FillBar* bar = nullptr;
  engine::Transform* hat = nullptr;

  // Builds the scene text piece by piece, loads it and looks the components up. It returns void
  // because GoogleTest's ASSERT macros can only be used in a function that does.
  void Build(const Layout& l) {
    // Has to be in the save before the scene runs, because the manager hands out the rooms
    // according to this selection.
    Save().selectedFaculties() = l.selected;
    auto settings = std::make_unique<game::EnterTableSettingsSO>();
    settings->PassCost = l.passCost;
    // Ownership moves to the asset database. The name must match the table's "_settings" field
    // below, and the asset must be registered before the scene that refers to it is loaded.
    ASSERT_TRUE(engine::AssetDatabase::Of(engine).Add("TestEnterSettings", std::move(settings)));

    // The same loop writes the spot objects and the list of their ids, so the two stay in step.
    // Order matters: the first id is the head of the line.
    std::string spots, spotIds;
    // Three spots land at z = -3, -5 and -7. JSON allows no trailing comma, so the separator goes
    // in front of every entry but the first.
    for (int i = 0; i < l.spots; ++i) {
      spots += std::string(i ? ", " : "") + R"({"id": "spot)" + std::to_string(i) + R"(", "position": [0, 0, )" +
               std::to_string(-3 - 2 * i) + "]}";
      spotIds += std::string(i ? ", " : "") + "\"spot" + std::to_string(i) + "\"";
    }
    std::string rooms, roomIds;
    for (std::size_t i = 0; i < l.seats.size(); ++i) {
      const std::string id = "room" + std::to_string(i);
      std::string seats, seatIds;
      for (int k = 0; k < l.seats[i]; ++k) {
        // Each seat ends with a comma, unlike the other lists, because the room's plate always
        // follows it in "children".
        seats +=
            R"({"id": ")" + id + "seat" + std::to_string(k) + R"(", "position": [)" + std::to_string(k) + ", 0, 2]}, ";
        seatIds += std::string(k ? ", " : "") + "\"" + id + "seat" + std::to_string(k) + "\"";
      }
      // Rooms stand 6 apart, so four of them are at x = -12, -6, 0 and 6. The cast keeps the sum
      // signed: with an unsigned i, -12 would wrap to a huge number. The leading comma is right
      // even for room 0, since the rooms are appended after the table object.
      rooms += R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" +
               std::to_string(-12 + 6 * static_cast<int>(i)) +
               R"(, 0, 15], "components": [{"type": "StudentRoom", "fields": {"_activationPlate": ")" + id +
               R"(plate", "_settings": "ActivitySettings", "_points": [)" + seatIds + R"(],
                 "_materials": [{"FacultyType": "Blue"}, {"FacultyType": "Green"}, {"FacultyType": "Orange"}, {"FacultyType": "Red"}]}}],
               "children": [)" +
               seats + R"({"id": ")" + id + R"(plate", "position": [0, 0, -2], "components": [
                 {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1, 1, 1]}}, {"type": "ActivationPlate"}]}]})";
      roomIds += std::string(i ? ", " : "") + "\"" + id + "\"";
    }
    // Inside the text, fields refer to objects by "id", while the lookups after loading go by
    // "name" (the bar has id "bar" but name "BarHolder"). Changing an id means changing each field
    // that mentions it.
    const std::string text = R"({"objects": [
      {"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [60, 0.1, 60]}}]},
      {"id": "line", "name": "Line", "components": [
        {"type": "PathPoints", "fields": {"_points": [)" +
                             spotIds + R"(]}}, {"type": "QueuePoints", "fields": {"_pathPoints": "line"}}],
       "children": [)" + spots +
                             R"(]},
      {"id": "pile", "name": "Pile", "position": [0, 0, 3], "components": [
        {"type": "MoneyStack", "fields": {"_id": "EnterPile", "_intAsset": "Money", "_resource": "MoneyResource", "_maxAmount": 50}}]},
      {"id": "plate", "name": "Plate", "position": [3, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}, {"type": "ActivationPlate", "fields": {"_activationTime": 0.2}}]},
      {"id": "holder", "name": "Holder", "position": [-6, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
        {"type": "StudentsHolder", "fields": {"Coll": "holder", "ActivationPlate": "holderPlate"}}],
       "children": [{"id": "holderPlate", "position": [0, 0, 3], "components": [
         {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1, 1, 1]}}, {"type": "ActivationPlate"}]}]},
      {"id": "admitted", "name": "Admitted", "components": [
        {"type": "ProgressCaller", "fields": {"_progress": "Admissions", "_onProgressUpdated": "ProgressEvent"}}]},
      {"id": "assistant", "name": "Assistant", "active": )" +
                             (l.assistant ? "true" : "false") + R"(},
      {"id": "table", "name": "Table", "components": [
        {"type": "EnterTable", "fields": {
          "_queuePoints": "line", "_moneyStack": "pile", "_activationPlate": "plate", "_fillBar": "bar",
          "_assistant": "assistant", "_settings": "TestEnterSettings", "_noFreeRooms": "noFree", "_studentsHolder": "holder",
          "_onPass": ["admitted"], "_costumeFx": "fx", "_hat": "hat"}}],
       "children": [
         {"id": "hat", "name": "Hat", "position": [0, 1.2, 0]},
         {"id": "fx", "name": "Fx", "components": [{"type": "ParticleSystem"}]},
         {"id": "noFree", "name": "NoFree", "position": [0, 2, 0], "components": [{"type": "PopTransform", "fields": {"_hasShown": false}}]},
         {"id": "bar", "name": "BarHolder", "components": [{"type": "FillBar", "fields": {"_bar": "barImage"}}],
          "children": [{"id": "barImage", "components": [{"type": "Image", "fields": {"_type": "Filled"}}]}]}]})" +
                             rooms + R"(,
      {"name": "Manager", "components": [{"type": "StudentsManager", "fields": {
        "_settings": "StudentsManagerSettings", "_prefab": "Student", "_enterTable": "table", "_studentRooms": [)" +
                             roomIds + R"(]}}]},
      {"name": "Player", "position": [20, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true}}]}]})";
    // When loading fails, the newest log entry is printed with the failure, as it is the likeliest
    // to name the reason.
    ASSERT_NE(testsupport::LoadSceneText(engine, text), nullptr)
        << (log.Entries().empty() ? "" : log.Entries().back().message);
    table = testsupport::FindComponent<game::EnterTable>(engine, "Table");
    manager = testsupport::FindComponent<game::StudentsManager>(engine, "Manager");
    line = testsupport::FindComponent<game::QueuePoints>(engine, "Line");
    pile = testsupport::FindComponent<game::MoneyStack>(engine, "Pile");
    holder = testsupport::FindComponent<game::StudentsHolder>(engine, "Holder");
    noFreeRooms = testsupport::FindComponent<game::PopTransform>(engine, "NoFree");
    bar = testsupport::FindComponent<game::FillBar>(engine, "BarHolder");
    hat = &testsupport::FindObject(engine, "Hat")->GetTransform();
    ASSERT_TRUE(table && manager && line && pile && holder && noFreeRooms && bar);
    Run(0.1f);  // the manager gives the selected faculties their rooms
  }

  /// A new student 8 units behind the line, set off on its way through the table.
  game::Student& Arrive(float x = 0) {
    // x sets students apart sideways, so two can arrive together without being spawned on the same
    // point.
    game::Student* s = manager->SpawnStudent({x, 0, -14}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(s, nullptr);
    s->SetAgentActive(true);
    // The route is a coroutine on the manager, so the student gets further only while the test
    // steps the engine.
    manager->StartCoroutine(manager->WayRoutine(*s));
    return *s;
  }
  // Moves the player in one jump, to the centre of the plate or far outside its trigger. Service
  // does not begin at once, as the plate first needs its 0.2 s activation time.
  void PlayerOnPlate(bool on) {
    testsupport::FindObject(engine, "Player")->GetTransform().SetPosition({on ? 3.0f : 20.0f, 0, 0});
  }
  template <class F>
  bool RunUntil(F done, float limit) {
    // The limit is in simulated seconds, cut to whole frames. The condition is tested before each
    // step, so one that already holds costs no frame, and once more after the loop to catch what
    // the last step brought about.
    for (int i = 0; i < static_cast<int>(limit / studenttest::kFrame); ++i) {
      if (done()) return true;
      engine.Step(studenttest::kFrame);
    }
    return done();
  }
  bool Waiting(game::IStudent& s) const {
    // Held in a local so that begin and end come from the same sequence; the search then compares
    // addresses, that is, looks for this very student.
    const auto students = holder->Students();
    return std::find(students.begin(), students.end(), &s) != students.end();
  }
  int LightPulses() const {
    return static_cast<int>(
        std::count(haptics.Played().begin(), haptics.Played().end(), engine::HapticType::LightImpact));
  }
};

}  // namespace

// Follows one student from the line to the saved record, with an interruption halfway through the
// service.
TEST_F(EnterTableTest, LeaderOnThePlateAdmitsTheHeadWithItsFeeIntoAFacultyWithASeat) {
  Build({});
  game::Student& student = Arrive();
  ASSERT_TRUE(RunUntil([&] { return line->IsStarted(student); }, 10.0f));
  Run(1.0f);  // nobody on the plate: no service
  // Standing at the head is not enough: the service clock has not moved without a leader or an
  // assistant.
  EXPECT_EQ(table->PassTime(), 0.0f);

  // Half the service, then off the plate: the time served is kept, nothing is charged.
  PlayerOnPlate(true);
  ASSERT_TRUE(RunUntil([&] { return table->PassTime() > 0.25f; }, 2.0f));
  EXPECT_TRUE(bar->IsShown());
  PlayerOnPlate(false);
  Run(1.0f);
  // Read a full second after the player left. Had the clock run on, it would be above 0.5 or back
  // at 0 after an admission. The bounds are loose because leaving the plate may take a frame or so
  // to register.
  const float kept = table->PassTime();
  EXPECT_GT(kept, 0.25f);
  EXPECT_LT(kept, 0.5f);
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(pile->SavedStack(), 0);

  PlayerOnPlate(true);  // the plate fills again (0.2 s), then the rest of the service
  ASSERT_TRUE(RunUntil([&] { return pile->SavedStack() > 0; }, 1.0f));
  EXPECT_EQ(pile->SavedStack(), 10);
  EXPECT_EQ(Save().GetProgress("Admissions"), 1);
  // The clock is back at zero, so the next student gets a full service and inherits nothing.
  EXPECT_EQ(table->PassTime(), 0.0f);

  // The hat ceremony: the faculty with a seat, a save record written to disk, the waiting area.
  const glm::vec3 hatHome = hat->Position();
  // Long enough for the hat to have left its place, and too short for it to be home again.
  Run(0.8f);
  EXPECT_GT(glm::distance(hat->Position(), hatHome), 0.5f);  // on the student's head
  ASSERT_TRUE(RunUntil([&] { return Waiting(student); }, 5.0f));
  // Both faculties have a free seat and the choice is shuffled, so either one is a correct result;
  // the checks below only require that table, save and student agree on it.
  const FacultyType faculty = student.Faculty();
  EXPECT_TRUE(faculty == FacultyType::Blue || faculty == FacultyType::Green);
  EXPECT_EQ(table->GetRents(faculty), 1);
  ASSERT_EQ(Save().students().size(), 1u);
  EXPECT_EQ(Save().students()[0].Faculty, faculty);
  EXPECT_EQ(student.SaveInfo().Faculty, faculty);
  EXPECT_EQ(LightPulses(), 2);  // the costume and the cheer
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Student0 admitted to "));
  ASSERT_TRUE(RunUntil([&] { return line->GetQueueAmount() == 0; }, 1.0f));
  EXPECT_EQ(student.ActivityType(), game::StudentActivityType::Room);
  // Gives the hat time to return and the coins time to reach the pile before both are checked.
  Run(1.0f);
  EXPECT_LT(glm::distance(hat->Position(), hatHome), 0.01f);
  EXPECT_EQ(pile->ItemAmount(), 10);  // one coin per money of a small fee

  // Dropping the instance makes the next Save() load again, so the checks below see what was
  // written and not what was still in memory.
  game::SaveFile::DestroyInstance();  // the record is on the disk
  ASSERT_EQ(Save().students().size(), 1u);
  EXPECT_EQ(Save().students()[0].Faculty, faculty);
  EXPECT_EQ(Save().warehouses().Get("EnterPile"), 10);
}

TEST_F(EnterTableTest, NoFreeSeatShowsTheIndicatorAndAdmitsNobodyUntilASeatIsReleased) {
  Build({.selected = {FacultyType::Blue}, .seats = {1}});
  table->AddRent(FacultyType::Blue);  // a restored student holds the only seat
  game::Student& student = Arrive();
  PlayerOnPlate(true);
  ASSERT_TRUE(RunUntil([&] { return line->IsStarted(student); }, 10.0f));
  // The leader stays on the plate throughout, so only the missing seat can be holding the service
  // back.
  Run(2.0f);
  EXPECT_TRUE(noFreeRooms->IsShown());
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(table->PassTime(), 0.0f);
  EXPECT_EQ(pile->SavedStack(), 0);
  EXPECT_TRUE(Save().students().empty());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "No faculty for student"));  // never searched without a seat

  // Seats are released by the student's faculty, so the student still in the line can serve as the
  // one who leaves. The player is still on the plate, and service starts with no further input.
  table->OnFinishedStudy(student);  // a Blue student leaving frees the seat
  ASSERT_TRUE(RunUntil([&] { return Waiting(student); }, 5.0f));
  EXPECT_FALSE(noFreeRooms->IsShown());
  EXPECT_EQ(student.Faculty(), FacultyType::Blue);
  EXPECT_EQ(pile->SavedStack(), 10);
}

TEST_F(EnterTableTest, FacultyChoiceSkipsFullFacultiesWhateverTheShuffledOrder) {
  Build({});  // Blue: 1 seat (room 0), Green: 1 seat (room 3)
  table->AddRent(FacultyType::Blue);
  // If full faculties were not skipped, an even shuffle would return Blue about half the time, and
  // twenty Greens in a row would be roughly a one in a million chance. The true in the pair says
  // that a seat was found.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(table->GetFaculty(true), std::make_pair(FacultyType::Green, true)) << i;
  EXPECT_TRUE(table->HasFreeSeat());

  table->AddRent(FacultyType::Green);
  EXPECT_FALSE(table->HasFreeSeat());
  // With both seats taken the false marks the faculty as a mere fallback, and the error in the log
  // reports the failed search.
  EXPECT_EQ(table->GetFaculty(false), std::make_pair(FacultyType::Blue, false));  // the first selected
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No faculty for student"));

  // Leaving students release their seats, never below zero.
  game::Student& s = SpawnStudent({0, 0, 0});
  s.SetFaculty(FacultyType::Green);
  table->OnFinishedStudy(s);
  // Green had one rent: the first call takes it to 0 and this one must leave it there, not at -1,
  // which would count as an extra seat.
  table->OnFinishedStudy(s);
  EXPECT_EQ(table->GetRents(FacultyType::Green), 0);
  // Blue comes first in the selection but is still full, so the search passes on to Green.
  EXPECT_EQ(table->GetFaculty(false), std::make_pair(FacultyType::Green, true));
}

TEST_F(EnterTableTest, AssistantServesAloneWithoutPulsesAndAFullLineWaitsByItsLastSpot) {
  Build({.selected = {FacultyType::Blue}, .seats = {3}, .spots = 1, .assistant = true, .passCost = 50});
  game::Student& first = Arrive(-1);
  game::Student& second = Arrive(1);
  ASSERT_TRUE(RunUntil(
      [&] { return log.Contains(engine::LogLevel::Info, "Student1 waits beside the full enter table queue"); }, 2.0f));
  // Two are counted although the line has a single spot.
  EXPECT_EQ(table->GetQueueAmount(), 2);  // the train counts the waiting student with the line
  // The second waits beside the only spot without standing on it, so the first reaches the head.
  ASSERT_TRUE(RunUntil([&] { return Waiting(first) && Waiting(second); }, 30.0f));
  // Two fees of 50.
  EXPECT_EQ(pile->SavedStack(), 100);
  EXPECT_EQ(table->GetRents(FacultyType::Blue), 2);
  EXPECT_EQ(Save().students().size(), 2u);
  // The same ceremony gave two pulses when the player served; the assistant's admissions stay
  // silent.
  EXPECT_EQ(LightPulses(), 0);
  Run(0.5f);
  EXPECT_EQ(table->GetQueueAmount(), 0);
  // Two admissions at 20 coins each make 40, although the money saved is 100.
  EXPECT_EQ(pile->ItemAmount(), 40);  // a fee of 50 flies 20 coins
}
