/*
 * Takes students who want to leave from the player's followers to the exit table and checks what
 * they pay and what remains of them. Build loads a scene with the table, two rooms, a manager and
 * the player; Follower adds an admitted student behind the player with a chosen wish and last
 * room. Moving the player onto the plate starts the handover, after which each leaver pays into
 * the pile, raises the exit count and drops out of the manager and the save. The other tests cover
 * the table's upgrade, which lives in the save, and a malformed reward list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/ExitTable.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Units/Leader.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "tests/game/Units/Students/StudentFixture.h"

using game::StudentActivityType;

namespace {

// The exit table at the origin: its plate at x = 3 (x = 6 once upgraded), the paying spot at
// z = -2, the exit area at x = -10, its pile, two faculty rooms (room "Up" upgraded by
// "UpRoomUpgrade"), a students manager, the main camera straight behind the table (-z), and the
// player's leader, with its followers, waiting at x = 8.
struct ExitTableTest : studenttest::StudentFixture {
  // Filled by Build and null before it. They point into the loaded scene, so after an unload they
  // are stale until Build has run again.
  game::ExitTable* table = nullptr;
  game::StudentsManager* manager = nullptr;
  game::MoneyStack* pile = nullptr;
  game::Leader* player = nullptr;
  game::StudentRoom* upgradedRoom = nullptr;
  game::StudentRoom* plainRoom = nullptr;

  // Returns the scene, or null when the text is rejected, so that a test can expect the failure.
  // Returning a value also rules out ASSERT macros in here, which is why callers do the asserting.
  engine::Scene* Build(const std::string& rewards = "[25, 40]") {
    Save().selectedFaculties() = {game::FacultyType::Blue};
    // Only this upgrade is in the save. "PlainRoomUpgrade" is never raised, so the two rooms
    // differ in nothing else that the reward could depend on.
    Save().progress()["UpRoomUpgrade"] = 1;
    // The name doubles as the room's id, and "plate" is added to it for the id of its activation
    // plate, so each call needs a different name.
    auto room = [](const std::string& name, const std::string& upgrade) {
      return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "position": [0, 0, 20], "components": [
          {"type": "StudentRoom", "fields": {"_activationPlate": ")" +
             name + R"(plate", "_settings": "ActivitySettings",
                                             "_upgradedProgress": ")" +
             upgrade + R"(", "_materials": [{"FacultyType": "Blue"}]}}],
        "children": [{"id": ")" +
             name + R"(plate", "components": [
          {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1, 1, 1]}}, {"type": "ActivationPlate"}]}]})";
    };
    // The manager needs an "_enterTable"; the "enter" object supplies a FakeEnterTable, which
    // spares this scene a queue and an admission. The rewards are spliced in as raw JSON, so a
    // test can pass a list of the wrong length.
    const std::string text = R"({"objects": [
      {"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [60, 0.1, 60]}}]},
      {"name": "Camera", "position": [0, 10, -20], "components": [{"type": "Camera"}]},
      {"id": "pile", "name": "Pile", "position": [0, 0, 3], "components": [
        {"type": "MoneyStack", "fields": {"_id": "ExitPile", "_intAsset": "Money", "_resource": "MoneyResource", "_maxAmount": 50}}]},
      {"id": "plate", "name": "Plate", "position": [3, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}, {"type": "ActivationPlate", "fields": {"_activationTime": 0.2}}]},
      {"id": "upgradedPlate", "position": [6, 0, 0]},
      {"id": "payHere", "position": [0, 0, -2]},
      {"id": "out", "name": "Out", "position": [-10, 0, 0], "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}}]},
      {"id": "assistant", "name": "Assistant", "active": false},
      {"id": "exits", "name": "Exits", "components": [{"type": "ProgressCaller", "fields": {"_progress": "Exits", "_onProgressUpdated": "ProgressEvent"}}]},
      {"id": "fx", "name": "Fx", "components": [{"type": "ParticleSystem"}]},
      {"id": "table", "name": "Table", "components": [{"type": "ExitTable", "fields": {
        "_activationPlate": "plate", "_outCollider": "out", "_onExit": ["exits"], "_exitEffect": "fx",
        "_progressEvent": "ProgressEvent", "_upgradedActivationPlatePos": "upgradedPlate", "_studentPreExitPos": "payHere",
        "_assistant": "assistant", "_moneyStack": "pile", "_rewards": )" +
                             rewards + R"(, "_upgradeProgress": "ExitUpgrade"}}]},
      )" + room("Up", "UpRoomUpgrade") +
                             ", " + room("Plain", "PlainRoomUpgrade") + R"(,
      {"name": "Manager", "components": [{"type": "StudentsManager", "fields": {
        "_settings": "StudentsManagerSettings", "_prefab": "Student", "_enterTable": "enter", "_studentRooms": ["Up", "Plain"]}}]},
      {"id": "enter", "name": "Enter", "components": [{"type": "FakeEnterTable"}]},
      {"name": "Player", "position": [8, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true, "_followPoint": "follow", "_capacity": 4}}],
       "children": [{"id": "follow", "position": [0, 0, -1]}]}]})";
    engine::Scene* scene = testsupport::LoadSceneText(engine, text);
    // Leaves before the lookups, so after a rejected text the pointers keep their earlier values.
    if (!scene) return nullptr;
    table = testsupport::FindComponent<game::ExitTable>(engine, "Table");
    manager = testsupport::FindComponent<game::StudentsManager>(engine, "Manager");
    pile = testsupport::FindComponent<game::MoneyStack>(engine, "Pile");
    player = testsupport::FindComponent<game::Leader>(engine, "Player");
    upgradedRoom = testsupport::FindComponent<game::StudentRoom>(engine, "Up");
    plainRoom = testsupport::FindComponent<game::StudentRoom>(engine, "Plain");
    // Lets the components start up before a test reads or moves anything.
    Run(0.1f);
    return scene;
  }

  /// An admitted student with a save record and the wish `wish`, following the player.
  game::Student& Follower(StudentActivityType wish, game::StudentRoom* lastRoom, float x) {
    // Offsets 0 to 3 place the students side by side at x = 7 to 10, near the player and clear of
    // the plate, whose trigger spans x = 2 to 4.
    game::Student* s = manager->SpawnStudent({7 + x, 0, -2}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(s, nullptr);
    s->SetAgentActive(true);
    game::StudentSaveInfo record;
    // The save and the student get equal records, so that leaving has one to remove; the records
    // still in the save then show who has left.
    Save().students().push_back(record);
    s->SetSaveInfo(record);
    s->OnAfterEnterTable();
    s->SetNewActivity(wish, false, false);
    // May be null, for a student who has not studied in any room.
    s->SetRoom(lastRoom);
    // Comes last, when wish and room are set, so the student is complete by the time the table can
    // meet it among the followers.
    player->Take(*s);
    return *s;
  }
  template <class F>
  bool RunUntil(F done, float limit) {
    // Simulated seconds again, with a final check after the loop for a condition met by the last
    // step.
    for (int i = 0; i < static_cast<int>(limit / studenttest::kFrame); ++i) {
      if (done()) return true;
      engine.Step(studenttest::kFrame);
    }
    return done();
  }
  // These two look the object up by name at every call, so they stay right after the scene has
  // been unloaded and built anew. Assistant must also be found while it is inactive.
  engine::GameObject* Plate() { return testsupport::FindObject(engine, "Plate"); }
  engine::GameObject* Assistant() { return testsupport::FindObject(engine, "Assistant"); }
};

}  // namespace

// Four followers fill the player's capacity of 4. Three wish to leave and the fourth wants to
// cook, so exactly one must stay behind the player.
TEST_F(ExitTableTest, LeaderHandsOverOnlyLeavingStudentsWhoPayTheirRewardAndWalkOff) {
  ASSERT_NE(Build(), nullptr);
  game::Student& fromUpgraded = Follower(StudentActivityType::Exit, plainRoom, 0);
  // Replaces the plain room given by Follower; the reward goes by the room set last.
  fromUpgraded.SetRoom(upgradedRoom);  // studied last in the upgraded room
  game::Student& fromPlain = Follower(StudentActivityType::Exit, plainRoom, 1);
  game::Student& noRoom = Follower(StudentActivityType::Exit, nullptr, 2);
  game::Student& cooking = Follower(StudentActivityType::Cooking, plainRoom, 3);
  // The second reward is for a last room that is upgraded, the first for a plain room or none.
  EXPECT_EQ(table->GetReward(fromUpgraded), 40);
  EXPECT_EQ(table->GetReward(fromPlain), 25);
  EXPECT_EQ(table->GetReward(noRoom), 25);
  // Gives the followers time to gather behind the player before it jumps to the plate.
  Run(0.5f);

  testsupport::FindObject(engine, "Player")->GetTransform().SetPosition({3, 0, 0});
  ASSERT_TRUE(RunUntil([&] { return player->GetFollowersAmount() == 1; }, 2.0f));
  EXPECT_EQ(player->Students(), (std::vector<game::IStudent*>{&cooking}));
  EXPECT_EQ(Save().GetProgress("Exits"), 0);             // counted with each reward
  // The handover shuts their take controllers, so a leaver passing a leader is not picked up
  // again.
  EXPECT_FALSE(fromPlain.TakeController().CanActivate);  // nobody takes them again

  // Each pays on the spot facing the camera (straight behind the table), then leaves the save.
  ASSERT_TRUE(RunUntil([&] { return pile->SavedStack() > 0; }, 15.0f));
  // Which of the three reaches the paying spot first is not fixed, so the one nearest to it when
  // the money arrives is taken as the payer.
  const std::vector<game::Student*> leaving{&fromUpgraded, &fromPlain, &noRoom};
  game::Student* payer = *std::min_element(leaving.begin(), leaving.end(), [](game::Student* a, game::Student* b) {
    return glm::distance(a->GetTransform().Position(), glm::vec3(0, 0, -2)) <
           glm::distance(b->GetTransform().Position(), glm::vec3(0, 0, -2));
  });
  EXPECT_LT(glm::distance(payer->GetTransform().Position(), glm::vec3(0, 0, -2)), 0.5f);
  // (the two behind it, as fast as students run, crowd the spot and may nudge it by a few degrees)
  EXPECT_LT(engine::quat::Angle(payer->GetTransform().Rotation(), engine::quat::LookRotation({0, 0, -1})), 15.0f);

  // Waits for the manager's list to shrink to the cooking student, which means that all three have
  // paid and gone.
  ASSERT_TRUE(RunUntil([&] { return manager->GetStudents().size() == 1; }, 20.0f));
  EXPECT_EQ(pile->SavedStack(), 40 + 25 + 25);
  EXPECT_EQ(Save().GetProgress("Exits"), 3);
  // Each reward is above 10, so all three reach the limit: 3 x 10 coins for 90 money.
  EXPECT_EQ(pile->ItemAmount(), 30);        // at most 10 coins per reward
  EXPECT_EQ(Save().students().size(), 1u);  // the cooking student's record
  EXPECT_EQ(manager->GetStudents(), (std::vector<game::Student*>{&cooking}));
  // Counts one line per leaver by the fixed part of the message, whatever the student's name and
  // the amount.
  const auto lines = std::count_if(log.Entries().begin(), log.Entries().end(), [](const engine::LogEntry& e) {
    return e.level == engine::LogLevel::Info && e.message.find("left the school and paid") != std::string::npos;
  });
  EXPECT_EQ(lines, 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "left the school and paid 40"));
}

TEST_F(ExitTableTest, UpgradeShowsTheAssistantAndMovesThePlateDuringPlayAndAtTheNextStart) {
  ASSERT_NE(Build(), nullptr);
  EXPECT_FALSE(Assistant()->ActiveSelf());
  EXPECT_EQ(Plate()->GetTransform().Position(), glm::vec3(3, 0, 0));

  // Find gives a general asset pointer, so the cast doubles as a check that the name belongs to a
  // ProgressEvent. It is the asset named in the table's "_progressEvent".
  auto* channel = dynamic_cast<game::ProgressEvent*>(engine::AssetDatabase::Of(engine).Find("ProgressEvent"));
  ASSERT_NE(channel, nullptr);
  // A real change of another progress, so that the table has to tell them apart by name.
  Save().AddProgress("Exits");
  channel->Invoke("Exits");  // another progress changes nothing
  EXPECT_FALSE(table->IsUpgraded());
  // The event carries only the progress name, so the new value has to be in the save before
  // Invoke.
  Save().AddProgress("ExitUpgrade");
  channel->Invoke("ExitUpgrade");
  EXPECT_TRUE(Assistant()->ActiveSelf());
  EXPECT_EQ(Plate()->GetTransform().Position(), glm::vec3(6, 0, 0));

  engine.Scenes().UnloadSceneAsync("Fixture");
  // The unload is asynchronous; these frames let it finish, so that the lookups in the next Build
  // find the new objects and not the old ones.
  Run(0.2f);
  // Build does not touch "ExitUpgrade", so the value raised above survives. No event is sent this
  // time: the table has to read the save as it starts.
  ASSERT_NE(Build(), nullptr);  // the saved upgrade is in place from the start
  EXPECT_TRUE(Assistant()->ActiveSelf());
  EXPECT_EQ(Plate()->GetTransform().Position(), glm::vec3(6, 0, 0));
}

TEST_F(ExitTableTest, FewerThanTwoRewardsIsAContentError) {
  // One reward where two are required makes the whole scene fail to load, and the logged error
  // gives the path of the faulty field.
  EXPECT_EQ(Build("[25]"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/fields/_rewards: expected an array of 2 elements, got 1"));
}
