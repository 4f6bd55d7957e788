#pragma once
// Fixture scenes for the rooms: a floor, the player's leader (parked away from every plate), the
// students manager with the fake enter table, and the rooms a test asks for, built from JSON
// text. Rooms run on short code-made settings (`durationMin`..`durationMax` seconds, tips 1..3).

#include <memory>
#include <string>
#include <vector>

#include "engine/Services/Animator.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/StudentsHolder.h"
#include "game/Units/Leader.h"
#include "game/Units/Students/ActivitySettingsSO.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "tests/game/Units/Students/StudentFixture.h"

namespace roomstest {

using game::FacultyType;
using game::StudentActivityType;

/// JSON of a plate object: a 2 × 2 trigger whose bar fills in 0.2 s.
inline std::string Plate(const std::string& id, const std::string& position) {
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": )" + position + R"(, "components": [
    {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
    {"type": "ActivationPlate", "fields": {"_activationTime": 0.2}}]})";
}

/// JSON of `count` spot objects named `<prefix>0`.. in a row along x at `z`, the first `active`
/// of them active.
inline std::string Spots(const std::string& prefix, int count, float z, int active = -1) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += (i ? ", " : "") + std::string(R"({"id": ")") + prefix + std::to_string(i) + R"(", "name": ")" + prefix +
           std::to_string(i) + R"(", "active": )" + (active < 0 || i < active ? "true" : "false") +
           R"(, "position": [)" + std::to_string(1.5f * static_cast<float>(i)) + ", 0, " + std::to_string(z) + "]}";
  }
  return out;
}

inline std::string Ids(const std::string& prefix, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ", \"" : "\"") + prefix + std::to_string(i) + "\"";
  return out;
}

struct RoomsTest : studenttest::StudentFixture {
  game::Leader* leader = nullptr;
  game::StudentsManager* manager = nullptr;
  game::ActivitySettingsSO* activitySettings = nullptr;
  game::StudentsManagerSettingsSO* managerSettings = nullptr;
  float durationMin = 1.0f, durationMax = 1.0f;

  /// Loads the scene: the common objects plus `objects` (JSON objects, comma-separated); the
  /// manager lists `studentRooms` and `activityRooms` (ids).
  void Build(const std::string& objects, const std::string& studentRooms = "", const std::string& activityRooms = "") {
    auto settings = std::make_unique<game::ActivitySettingsSO>();
    settings->ActivityDuration = game::FloatRange{durationMin, durationMax};
    activitySettings = settings.get();
    ASSERT_TRUE(engine::AssetDatabase::Of(engine).Add("TestActivitySettings", std::move(settings)));
    auto visits = std::make_unique<game::StudentsManagerSettingsSO>();
    visits->VisitInfo = {game::VisitInfo{}, game::VisitInfo{1, 1, false, 0}};
    managerSettings = visits.get();
    ASSERT_TRUE(engine::AssetDatabase::Of(engine).Add("TestVisits", std::move(visits)));

    const std::string text = R"({"objects": [
      {"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [60, 0.1, 60]}}]},
      {"id": "table", "name": "Table", "components": [{"type": "FakeEnterTable"}]},
      {"name": "Player", "position": [-20, 0, -20], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true, "_capacity": 4, "_followPoint": "follow",
          "_allowedActivitiesToTake": ["Room", "Cooking", "Eating", "Flying", "Fight", "Exit"]}}],
       "children": [{"id": "follow", "name": "Follow", "position": [0, 0, -1.5]}]},
      {"name": "Manager", "components": [{"type": "StudentsManager", "fields": {
        "_settings": "TestVisits", "_prefab": "Student", "_enterTable": "table",
        "_studentRooms": [)" +
                             studentRooms + R"(], "_activityRooms": [)" + activityRooms + R"(]}}]})" +
                             (objects.empty() ? "" : ", ") + objects + "]}";
    ASSERT_NE(testsupport::LoadSceneText(engine, text), nullptr);
    leader = testsupport::FindComponent<game::Leader>(engine, "Player");
    manager = testsupport::FindComponent<game::StudentsManager>(engine, "Manager");
    ASSERT_TRUE(leader && manager);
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

  /// Students following the player, in this order.
  void Lead(const std::vector<game::Student*>& students) {
    for (game::Student* s : students) leader->Take(*s);
  }

  /// The player steps onto the object `name` (and its plate fills in 0.2 s).
  void StepOn(const std::string& name) {
    engine::GameObject* go = testsupport::FindObject(engine, name);
    ASSERT_NE(go, nullptr) << name;
    leader->GetTransform().SetPosition(go->GetTransform().Position());
  }
  void StepOff() { leader->GetTransform().SetPosition({-20, 0, -20}); }

  std::vector<game::IStudent*> Followers() const { return leader->Students(); }

  static float LayerWeight(game::Student& s, std::string_view layer) {
    engine::Animator* animator = s.Animations().GetAnimator();
    return animator->GetLayerWeight(animator->GetLayerIndex(layer));
  }

  template <class T>
  T* Find(const std::string& name) {
    return testsupport::FindComponent<T>(engine, name);
  }
};

}  // namespace roomstest
