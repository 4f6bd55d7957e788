#pragma once
// Fixture scenes for the workers: a floor, the students manager with the fake enter table, the
// player's leader parked in a corner, an idle point at (-8, 0, 0), the exit table (its plate at
// (8, 0, 10)), the faculty and activity rooms a test asks for, and copies of the shipped worker
// templates placed with per-test fields. Rooms run on short settings (`activityDuration`, 1 s unless a test sets it).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Core/Log.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/ExitTable.h"
#include "game/Level/StudentsHolder.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Units/Leader.h"
#include "game/Units/Students/ActivitySettingsSO.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "game/Units/Workers/BaseWorker.h"
#include "tests/game/Level/Activities/RoomScenes.h"
#include "tests/game/Units/Students/StudentFixture.h"

namespace workerstest {

using game::FacultyType;
using game::StudentActivityType;

inline std::string FacultyName(FacultyType f) {
  static const char* names[] = {"Blue", "Green", "Orange", "Red"};
  return names[static_cast<int>(f)];
}

/// A faculty room of `faculty` at (x, 0, 0) with `seats` spots 2 units behind it and its plate 3
/// units in front.
inline std::string FacultyRoom(const std::string& id, FacultyType faculty, int x, int seats) {
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "StudentRoom", "fields": {
           "_activationPlate": ")" +
         id + R"(Plate", "_points": [)" + roomstest::Ids(id + "Spot", seats) + R"(],
           "_settings": "TestActivitySettings", "_materials": [{"FacultyType": ")" +
         FacultyName(faculty) + R"("}]}}],
         "children": [)" +
         roomstest::Plate(id + "Plate", "[0, 0, -3]") + ", " + roomstest::Spots(id + "Spot", seats, 2) + "]}";
}

/// A copy of the worker template `kind` named `name` at `position`, its component's fields
/// merged with `fields` (JSON members, comma-separated).
inline std::string Worker(const std::string& kind, const std::string& name, const std::string& position,
                          const std::string& fields) {
  return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "template": ")" + kind + R"(", "position": )" +
         position + R"(, "overrides": {"": {")" + kind + R"(": {"_studentsManager": "manager", "_idleTr": "idle", )" +
         fields + "}}}}";
}

struct WorkersTest : studenttest::StudentFixture {
  game::Leader* player = nullptr;
  game::StudentsManager* manager = nullptr;
  game::ExitTable* exitTable = nullptr;
  float activityDuration = 1.0f;  // seconds of every study and activity

  // A failed run shows what the world said (the capture mutes the console).
  void TearDown() override {
    if (!HasFailure()) return;
    for (const engine::LogEntry& e : log.Entries())
      std::printf("  log %d: %s\n", static_cast<int>(e.level), e.message.c_str());
  }

  /// Loads the scene: the common objects plus `objects`; the manager lists `studentRooms` and
  /// `activityRooms` (ids, comma-separated and quoted).
  void Build(const std::string& objects, const std::string& studentRooms = "", const std::string& activityRooms = "") {
    ASSERT_NE(Load(objects, studentRooms, activityRooms), nullptr);
    player = testsupport::FindComponent<game::Leader>(engine, "Player");
    manager = testsupport::FindComponent<game::StudentsManager>(engine, "Manager");
    exitTable = testsupport::FindComponent<game::ExitTable>(engine, "ExitTable");
    ASSERT_TRUE(player && manager && exitTable);
    Run(0.1f);  // the manager gives the faculty rooms their faculties
  }

  /// The scene of Build, or null when content refuses it.
  engine::Scene* Load(const std::string& objects, const std::string& studentRooms = "",
                      const std::string& activityRooms = "") {
    auto settings = std::make_unique<game::ActivitySettingsSO>();
    settings->ActivityDuration = game::FloatRange{activityDuration, activityDuration};
    engine::AssetDatabase::Of(engine).Add("TestActivitySettings", std::move(settings));
    auto visits = std::make_unique<game::StudentsManagerSettingsSO>();
    visits->VisitInfo = {game::VisitInfo{}, game::VisitInfo{1, 1, false, 0}};
    engine::AssetDatabase::Of(engine).Add("TestVisits", std::move(visits));

    const std::string text = R"({"objects": [
      {"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [60, 0.1, 60]}}]},
      {"id": "table", "name": "EnterTable", "components": [{"type": "FakeEnterTable"}]},
      {"id": "player", "name": "Player", "position": [-25, 0, -25], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true, "_capacity": 4, "_followPoint": "playerFollow",
          "_allowedActivitiesToTake": ["Room", "Cooking", "Eating", "Flying", "Fight", "Exit"]}}],
       "children": [{"id": "playerFollow", "position": [0, 0, -1.5]}]},
      {"id": "manager", "name": "Manager", "components": [{"type": "StudentsManager", "fields": {
        "_settings": "TestVisits", "_prefab": "Student", "_enterTable": "table",
        "_studentRooms": [)" +
                             studentRooms + R"(], "_activityRooms": [)" + activityRooms + R"(]}}]},
      {"id": "idle", "name": "Idle", "position": [-8, 0, 0]},
      {"id": "exitPile", "name": "ExitPile", "position": [12, 0, 14], "components": [
        {"type": "MoneyStack", "fields": {"_id": "ExitPile", "_intAsset": "Money", "_resource": "MoneyResource", "_maxAmount": 50}}]},
      )" + roomstest::Plate("ExitPlate", "[8, 0, 10]") +
                             R"(,
      {"id": "payHere", "position": [6, 0, 13]},
      {"id": "out", "name": "Out", "position": [0, 0, 24], "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}]},
      {"id": "exitTable", "name": "ExitTable", "position": [6, 0, 14], "components": [{"type": "ExitTable", "fields": {
        "_activationPlate": "ExitPlate", "_outCollider": "out", "_studentPreExitPos": "payHere", "_moneyStack": "exitPile",
        "_rewards": [5, 8], "_progressEvent": "ProgressEvent"}}]})" +
                             (objects.empty() ? "" : ", ") + objects + "]}";
    return testsupport::LoadSceneText(engine, text);
  }

  /// A student of the manager standing at `at`, of `faculty`, wishing for `wish`.
  game::Student& NewStudent(const glm::vec3& at, FacultyType faculty, StudentActivityType wish) {
    game::Student* s = manager->SpawnStudent(at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(s, nullptr);
    s->SetAgentActive(true);
    s->SetFaculty(faculty);
    s->SetNewActivity(wish, false, false);
    return *s;
  }

  template <class T>
  T* Find(const std::string& name) {
    return testsupport::FindComponent<T>(engine, name);
  }

  /// Steps frames until `done` holds (checked before each frame); false when `seconds` ran out.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / studenttest::kFrame); ++i) {
      if (done()) return true;
      engine.Step(studenttest::kFrame);
    }
    return done();
  }

  static float Distance(const engine::Component& c, const glm::vec3& to) {
    glm::vec3 d = c.GetTransform().Position() - to;
    d.y = 0;
    return glm::length(d);
  }

  /// The delivery lines the workers logged so far.
  std::vector<std::string> Deliveries() const {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : log.Entries())
      if (e.level == engine::LogLevel::Info && e.message.find(" delivered ") != std::string::npos)
        out.push_back(e.message);
    return out;
  }

  game::ProgressEvent& Progress() {
    auto* channel = dynamic_cast<game::ProgressEvent*>(engine::AssetDatabase::Of(engine).Find("ProgressEvent"));
    EXPECT_NE(channel, nullptr);
    return *channel;
  }
};

}  // namespace workerstest
