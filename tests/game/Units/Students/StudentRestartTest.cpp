// A student's whole stay (fee, study, tip, exit reward) played in a small campus, with the game
// quit at awkward moments: the save taken then is loaded into a fresh engine, where the restored
// student is played to the end. Whatever the moment, every payment is made exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/EnterTableSettingsSO.h"
#include "game/Level/StudentsHolder.h"
#include "game/Save/SaveFile.h"
#include "game/Units/Leader.h"
#include "game/Units/Students/ActivitySettingsSO.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "tests/game/Support/SceneText.h"

using game::StudentActivityType;

namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr int kFee = 10, kTip = 2, kReward = 25;
const char* const kSavePath = "/save/settings.data";

// The enter table at the origin (plate at x = 3, line along -z), the entry waiting area at
// x = -6 (its plate at z = 3), one Blue faculty room with one seat at z = 12 (plate at z = 10),
// the exit table at x = 12 (plate at x = 15, paying spot at z = -2, exit area at z = -12); the
// three piles lie far off in the corners, where the player never walks, so nothing is collected.
const char* const kScene = R"({"objects": [
  {"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [60, 0.1, 60]}}]},
  {"id": "line", "name": "Line", "components": [
    {"type": "PathPoints", "fields": {"_points": ["spot0", "spot1"]}}, {"type": "QueuePoints", "fields": {"_pathPoints": "line"}}],
   "children": [{"id": "spot0", "position": [0, 0, -3]}, {"id": "spot1", "position": [0, 0, -5]}]},
  {"id": "enterPile", "name": "EnterPile", "position": [-25, 0, -25], "components": [
    {"type": "MoneyStack", "fields": {"_id": "EnterPile", "_intAsset": "Money", "_resource": "MoneyResource", "_maxAmount": 50}}]},
  {"id": "roomPile", "name": "RoomPile", "position": [25, 0, -25], "components": [
    {"type": "MoneyStack", "fields": {"_id": "RoomPile", "_intAsset": "Money", "_resource": "MoneyResource", "_maxAmount": 50}}]},
  {"id": "exitPile", "name": "ExitPile", "position": [-25, 0, 25], "components": [
    {"type": "MoneyStack", "fields": {"_id": "ExitPile", "_intAsset": "Money", "_resource": "MoneyResource", "_maxAmount": 50}}]},
  {"id": "enterPlate", "name": "EnterPlate", "position": [3, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}, {"type": "ActivationPlate", "fields": {"_activationTime": 0.2}}]},
  {"id": "holder", "name": "Holder", "position": [-6, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
    {"type": "StudentsHolder", "fields": {"Coll": "holder", "ActivationPlate": "holderPlate"}}],
   "children": [{"id": "holderPlate", "position": [0, 0, 3], "components": [
     {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1, 1, 1]}}, {"type": "ActivationPlate"}]}]},
  {"id": "enter", "name": "Enter", "components": [{"type": "EnterTable", "fields": {
    "_queuePoints": "line", "_moneyStack": "enterPile", "_activationPlate": "enterPlate", "_settings": "RestartEnterSettings",
    "_studentsHolder": "holder"}}]},
  {"id": "room", "name": "Room", "position": [0, 0, 12], "components": [{"type": "StudentRoom", "fields": {
    "_activationPlate": "roomPlate", "_settings": "RestartActivitySettings", "_points": ["seat"], "_tipsStack": "roomPile",
    "_materials": [{"FacultyType": "Blue"}]}}],
   "children": [{"id": "seat", "position": [0, 0, 2]}, {"id": "roomPlate", "position": [0, 0, -2], "components": [
     {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}, {"type": "ActivationPlate", "fields": {"_activationTime": 0.2}}]}]},
  {"id": "exitPlate", "name": "ExitPlate", "position": [15, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}, {"type": "ActivationPlate", "fields": {"_activationTime": 0.2}}]},
  {"id": "payHere", "position": [12, 0, -2]},
  {"id": "out", "name": "Out", "position": [12, 0, -12], "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}]},
  {"id": "exit", "name": "Exit", "position": [12, 0, 0], "components": [{"type": "ExitTable", "fields": {
    "_activationPlate": "exitPlate", "_outCollider": "out", "_studentPreExitPos": "payHere", "_moneyStack": "exitPile",
    "_rewards": [25, 40], "_happyDelay": 0.25, "_happyDuration": 0.25}}]},
  {"name": "Manager", "components": [{"type": "StudentsManager", "fields": {
    "_settings": "RestartManagerSettings", "_prefab": "Student", "_enterTable": "enter", "_studentRooms": ["room"]}}]},
  {"name": "Player", "position": [25, 0, 0], "components": [
    {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
    {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1.5, 1, 1.5]}},
    {"type": "Leader", "fields": {"_isPlayer": true, "_followPoint": "follow", "_capacity": 2, "_allowedActivitiesToTake": ["Room", "Exit"]}}],
   "children": [{"id": "follow", "position": [0, 0, -1]}]}]})";

// What the save holds of one student's stay: its records and the three piles.
struct Persisted {
  std::vector<game::StudentSaveInfo> records;
  int enter = 0, room = 0, exit = 0, money = 0;
};

// The states a save may hold, in the order of the stay; anything else paid twice or lost a
// payment (a fee without its student, a tip without the leaving mark, a reward with a record).
std::optional<int> StageOf(const Persisted& p) {
  const std::vector<StudentActivityType> none, leaving{StudentActivityType::Exit};
  const bool noRecord = p.records.empty();
  const bool one = p.records.size() == 1 && p.records[0].Faculty == game::FacultyType::Blue;
  if (p.money != 0) return std::nullopt;
  if (noRecord && p.enter == 0 && p.room == 0 && p.exit == 0) return 0;
  if (one && p.records[0].VisitedActivities == none && p.enter == kFee && p.room == 0 && p.exit == 0) return 1;
  if (one && p.records[0].VisitedActivities == leaving && p.enter == kFee && p.room == kTip && p.exit == 0) return 2;
  if (noRecord && p.enter == kFee && p.room == kTip && p.exit == kReward) return 3;
  return std::nullopt;
}

std::string Describe(const Persisted& p) {
  std::string out = "records " + std::to_string(p.records.size());
  for (const auto& r : p.records) out += " [" + std::to_string(r.VisitedActivities.size()) + " visited]";
  return out + ", piles " + std::to_string(p.enter) + "/" + std::to_string(p.room) + "/" + std::to_string(p.exit) +
         ", money " + std::to_string(p.money);
}

// One world: an engine on the shared disk with the fixture campus, and the player steered by
// where the student is in its stay.
class World {
 public:
  World(std::shared_ptr<engine::MemoryFileSystem> disk, bool newGame) {
    std::string error;
    disk->CreateDirectories("/save", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    engine::AssetDatabase& assets = engine::AssetDatabase::Of(_engine);
    assets.SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
    auto activity = std::make_unique<game::ActivitySettingsSO>();
    activity->ActivityDuration = {0.5f, 0.5f};
    activity->TipsAmount = {kTip, kTip + 1};
    auto enter = std::make_unique<game::EnterTableSettingsSO>();
    enter->PassCost = kFee;
    auto manager = std::make_unique<game::StudentsManagerSettingsSO>();
    manager->VisitInfo = {game::VisitInfo{}};  // study once, then leave
    assets.Add("RestartActivitySettings", std::move(activity));
    assets.Add("RestartEnterSettings", std::move(enter));
    assets.Add("RestartManagerSettings", std::move(manager));
    engine::Random::InitState(11);
    if (newGame) {
      Save().CreateCachedLevelData();
      Save().selectedFaculties() = {game::FacultyType::Blue};
    }
    _loaded = testsupport::LoadSceneText(_engine, kScene) != nullptr;
    _manager = testsupport::FindComponent<game::StudentsManager>(_engine, "Manager");
    _holder = testsupport::FindComponent<game::StudentsHolder>(_engine, "Holder");
    _room = testsupport::FindComponent<game::StudentRoom>(_engine, "Room");
    _player = testsupport::FindComponent<game::Leader>(_engine, "Player");
  }

  bool Loaded() const { return _loaded && _manager && _holder && _room && _player; }
  static game::SaveFile& Save() { return game::SaveFile::Instance(); }

  /// A new student set off from behind the line through the admission.
  void Arrive() {
    _engine.Step(kFrame);  // the manager's start-up
    game::Student* s = _manager->SpawnStudent({0, 0, -12}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(s, nullptr);
    s->SetAgentActive(true);
    _manager->StartCoroutine(_manager->WayRoutine(*s));
  }

  Persisted Now() {
    Persisted p;
    game::SaveFile& save = Save();
    p.records = save.students();
    p.enter = save.warehouses().Get("EnterPile");
    p.room = save.warehouses().Get("RoomPile");
    p.exit = save.warehouses().Get("ExitPile");
    p.money = save.money();
    return p;
  }

  /// One frame, the player first placed where the stay needs it.
  void Step() {
    Steer();
    _engine.Step(kFrame);
  }

  /// The student has left and gone.
  bool Done() { return _manager->GetStudents().empty() && Save().students().empty() && Now().exit > 0; }
  engine::LogCapture& Log() { return _log; }
  game::Student* FirstStudent() const {
    const auto students = _manager->GetStudents();
    return students.empty() ? nullptr : students.front();
  }
  bool IsFollowing(const game::Student& s) const {
    const auto followers = _player->Students();
    return std::find(followers.begin(), followers.end(), &s) != followers.end();
  }
  void Destroy(const std::string& name) {
    if (engine::GameObject* go = testsupport::FindObject(_engine, name)) _engine.Destroy(go);
  }

 private:
  void Steer() {
    const std::vector<game::Student*> students = _manager->GetStudents();
    glm::vec3 at{25, 0, 0};  // parked, away from every plate, student and pile
    if (!students.empty()) {
      game::Student& s = *students.front();
      const auto followers = _player->Students();
      const bool following = std::find(followers.begin(), followers.end(), &s) != followers.end();
      const auto waiting = _holder->Students();
      if (following)
        at = s.ActivityType() == StudentActivityType::Exit ? glm::vec3{15, 0, 0} : glm::vec3{0, 0, 10};
      else if (std::find(waiting.begin(), waiting.end(), &s) != waiting.end())
        at = {-6, 0, 3};
      else if (s.ActivityType() == StudentActivityType::Exit && s.TakeController().CanActivate)
        at = s.GetTransform().Position();
      else if (Save().students().empty() && Now().enter == 0)
        at = {3, 0, 0};  // in the line, not admitted yet
    }
    _player->GetTransform().SetPosition(at);
  }

  engine::Engine _engine;
  engine::LogCapture _log;
  bool _loaded = false;
  game::StudentsManager* _manager = nullptr;
  game::StudentsHolder* _holder = nullptr;
  game::StudentRoom* _room = nullptr;
  game::Leader* _player = nullptr;
};

using Moment = bool (*)(const Persisted& before, const Persisted& now, int framesInStage);

struct AwkwardMoment {
  const char* name;
  Moment when;
};

// The frames where a payment used to be one step ahead of (or behind) the record of it.
const std::vector<AwkwardMoment> kMoments{
    {"FeePaid", [](const Persisted& b, const Persisted& n, int) { return b.enter == 0 && n.enter > 0; }},
    {"UnderTheHat", [](const Persisted&, const Persisted& n, int f) { return n.enter > 0 && n.room == 0 && f == 30; }},
    {"TipPaid", [](const Persisted& b, const Persisted& n, int) { return b.room == 0 && n.room > 0; }},
    {"LedToTheExit", [](const Persisted&, const Persisted& n, int f) { return n.room > 0 && n.exit == 0 && f == 40; }},
    {"RewardPaid", [](const Persisted& b, const Persisted& n, int) { return b.exit == 0 && n.exit > 0; }},
    {"Cheering", [](const Persisted&, const Persisted& n, int f) { return n.exit > 0 && f == 10; }},
};

struct StudentRestartTest : ::testing::Test {
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();

  std::string SaveBytes() {
    std::string error;
    return disk->Read(kSavePath, error).value_or("");
  }

  /// Plays `world` until its student is gone; every frame's save state must be one of the stages,
  /// never going back. Returns false (with a failure) otherwise.
  static bool PlayToTheEnd(World& world, int fromStage, const char* label) {
    int stage = fromStage;
    for (int frame = 0; frame < 60 * 120; ++frame) {
      if (world.Done()) return true;
      world.Step();
      const Persisted now = world.Now();
      const std::optional<int> s = StageOf(now);
      if (!s || *s < stage) {
        ADD_FAILURE() << label << ": frame " << frame << " saves " << Describe(now);
        return false;
      }
      stage = *s;
    }
    ADD_FAILURE() << label << ": the student never left; " << Describe(world.Now());
    return false;
  }
};

}  // namespace

TEST_F(StudentRestartTest, AQuitAtAnyAwkwardMomentNeitherPaysTwiceNorLosesAPayment) {
  // The first sitting: the whole stay, its save state checked every frame; the save bytes are
  // kept at each awkward moment as if the game had written them then and been killed.
  std::map<std::string, std::pair<std::string, int>> saves;  // moment -> save bytes, stage
  {
    World first(disk, true);
    ASSERT_TRUE(first.Loaded());
    first.Arrive();
    Persisted before = first.Now();
    int stage = 0, framesInStage = 0;
    for (int frame = 0; frame < 60 * 120 && !first.Done(); ++frame) {
      first.Step();
      const Persisted now = first.Now();
      const std::optional<int> s = StageOf(now);
      ASSERT_TRUE(s.has_value()) << "frame " << frame << " saves " << Describe(now);
      ASSERT_GE(*s, stage) << "frame " << frame;
      framesInStage = *s == stage ? framesInStage + 1 : 0;
      stage = *s;
      for (const AwkwardMoment& m : kMoments)
        if (!saves.count(m.name) && m.when(before, now, framesInStage)) {
          ASSERT_TRUE(World::Save().SaveToDefaultPath());
          saves[m.name] = {SaveBytes(), stage};
        }
      before = now;
    }
    ASSERT_TRUE(first.Done()) << Describe(first.Now());
    EXPECT_EQ(first.Log().Count(engine::LogLevel::Error), 0);
  }

  // Each kept save is loaded into a fresh engine (a restart) and the stay is played to its end.
  for (const AwkwardMoment& m : kMoments) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(saves.count(m.name)) << "the moment never came";
    std::string error;
    ASSERT_TRUE(disk->Write(kSavePath, saves[m.name].first, error)) << error;
    World restarted(disk, false);
    ASSERT_TRUE(restarted.Loaded());
    EXPECT_EQ(StageOf(restarted.Now()), saves[m.name].second) << Describe(restarted.Now());
    PlayToTheEnd(restarted, saves[m.name].second, m.name);
    const Persisted end = restarted.Now();
    EXPECT_EQ(end.enter, kFee);
    EXPECT_EQ(end.room, kTip);
    EXPECT_EQ(end.exit, kReward);
    EXPECT_TRUE(end.records.empty());
    EXPECT_FALSE(restarted.Log().Contains(engine::LogLevel::Error, "Cant find a room for a saved student!"));
  }
}

// A station destroyed while the student is in it (under the enter table's hat, studying in its
// room, waiting on its seat to leave, walking to pay at the exit table): whatever routine or
// callback was waiting on it ends quietly, and the save keeps a legal state (run under ASan).
TEST_F(StudentRestartTest, AStationDestroyedWhileTheStudentIsInItLeavesNothingDangling) {
  struct Case {
    const char* station;
    bool (*when)(World&, int stage, int framesInStage);
  };
  const std::vector<Case> cases{
      {"Enter", [](World&, int stage, int f) { return stage == 1 && f == 20; }},
      {"Room",
       [](World& w, int stage, int) {
         const game::Student* s = w.FirstStudent();
         return stage == 1 && s && s->CurrentActivity() && !s->IsMoving() &&
                s->ActivityType() == StudentActivityType::Room;
       }},
      {"Room", [](World& w, int,
                  int) { return w.FirstStudent() && w.FirstStudent()->ActivityType() == StudentActivityType::Exit; }},
      {"Exit",
       [](World& w, int stage, int) {
         game::Student* s = w.FirstStudent();
         return stage == 2 && s && !w.IsFollowing(*s) && !s->TakeController().CanActivate;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    World world(disk, true);
    ASSERT_TRUE(world.Loaded());
    world.Arrive();
    int stage = 0, framesInStage = 0;
    bool destroyed = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
      world.Step();
      Persisted now = world.Now();
      // With its room gone, a leaving student is tipped by nobody; nothing else changes.
      if (destroyed && std::string(c.station) == "Room" && now.room == 0 && !StageOf(now)) now.room = kTip;
      const std::optional<int> s = StageOf(now);
      ASSERT_TRUE(s.has_value()) << "frame " << frame << " saves " << Describe(world.Now());
      framesInStage = *s == stage ? framesInStage + 1 : 0;
      stage = *s;
      if (!destroyed && c.when(world, stage, framesInStage)) {
        world.Destroy(c.station);
        destroyed = true;
      }
    }
    EXPECT_TRUE(destroyed) << "the moment never came";
    std::string error;
    disk->Remove(kSavePath, error);  // the next case starts a new game
  }
}
