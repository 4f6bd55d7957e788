#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/CapsuleCollider.h"
#include "engine/Services/RecordingHaptics.h"
#include "game/Units/Leader.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/PopTransform.h"
#include "tests/game/Support/SceneText.h"
#include "tests/game/Units/LeaderFakes.h"

using game::Leader;
using game::StudentActivityType;
using leadertest::FakeStudent;
using leadertest::FakeTakeController;

namespace {

constexpr float kFrame = 1 / 60.0f;

// A leader at the origin with a take zone of radius 1 and a hidden "full" indicator; students are
// made 10 units away and walked into the zone.
struct LeaderTest : ::testing::Test {
  engine::Engine engine;
  engine::RecordingHaptics& haptics = engine::RecordingHaptics::Install();
  Leader* leader = nullptr;
  game::PopTransform* max = nullptr;
  int updates = 0;

  void TearDown() override { game::TweenExtensions::Clear(); }

  void Build(const std::string& name, const std::string& fields, glm::vec3 at = {0, 0, 0}) {
    const std::string p = "[" + std::to_string(at.x) + ", 0, " + std::to_string(at.z) + "]";
    testsupport::LoadSceneText(engine,
                               R"({"objects": [{"name": ")" + name + R"(", "position": )" + p + R"(, "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}},
        {"type": "SphereCollider", "fields": {"_isTrigger": true, "_radius": 1}},
        {"type": "Leader", "fields": )" +
                                   fields + R"(}],
        "children": [{"id": "max", "name": "Max", "components": [{"type": "PopTransform", "fields": {"_hasShown": false}}]},
                     {"id": "follow", "name": "FollowPoint", "position": [0, 0, -1]}]}]})",
                               name);
    leader = testsupport::FindComponent<Leader>(engine, name);
    max = testsupport::FindComponent<game::PopTransform>(engine, "Max");
    ASSERT_TRUE(leader && max);
    leader->OnUpdated.Subscribe(this, [this] { ++updates; });
  }
  void BuildPlayer(int capacity) {
    Build(
        "Player",
        R"({"_capacity": )" + std::to_string(capacity) +
            R"(, "_isPlayer": true, "_max": "max", "_followPoint": "follow", "_allowedActivitiesToTake": ["Room", "Exit"]})");
  }

  struct Pupil {
    FakeStudent* student;
    FakeTakeController* take;
  };
  Pupil MakeStudent(StudentActivityType wish = StudentActivityType::Room) {
    auto& go = engine.CreateGameObject("Student" + std::to_string(++made));
    go.GetTransform().SetPosition({10, 0, 0});
    go.AddComponent<engine::CapsuleCollider>();
    auto& take = go.AddComponent<FakeTakeController>();
    take.Activity = wish;
    return {&go.AddComponent<FakeStudent>(), &take};
  }
  void Place(const Pupil& p, float x) { p.student->GetTransform().SetPosition({x, 0, 0}); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  // Whether the indicator bounced above its shown scale within the next half second.
  bool MaxBounces() {
    bool above = false;
    for (int i = 0; i < 30; ++i) {
      engine.Step(kFrame);
      above = above || max->GetTransform().LocalScale().x > 1.01f;
    }
    return above;
  }
  int made = 0;
};

}  // namespace

TEST_F(LeaderTest, ContactStartsATakeAndLeavingCancelsIt) {
  BuildPlayer(2);
  Pupil a = MakeStudent();
  Place(a, 0.5f);
  Run(0.1f);
  EXPECT_EQ(a.take->Leader, leader);
  EXPECT_EQ(a.take->timerRestarts, 1);  // staying does not restart the timer
  EXPECT_EQ(leader->PreTakingAmount(), 1);

  Place(a, 10);
  Run(0.1f);
  EXPECT_EQ(a.take->Leader, nullptr);
  EXPECT_EQ(leader->PreTakingAmount(), 0);

  // The freed student can be pre-taken by the next leader that touches it.
  Place(a, 0.5f);
  Run(0.1f);
  EXPECT_EQ(a.take->Leader, leader);
}

TEST_F(LeaderTest, AStudentTakenByAnotherLeaderIsLeftAlone) {
  BuildPlayer(2);
  Leader* player = leader;
  Build("Worker", R"({"_allowedActivitiesToTake": ["Room"]})", {5, 0, 0});
  Leader* worker = leader;
  Pupil a = MakeStudent();
  a.take->Leader = worker;  // its timer runs for the worker
  Place(a, 0.5f);
  Run(0.1f);
  EXPECT_EQ(a.take->Leader, worker);
  EXPECT_EQ(player->PreTakingAmount(), 0);

  Place(a, 10);  // leaves the player's zone: the worker's take stays
  Run(0.1f);
  EXPECT_EQ(a.take->Leader, worker);
  EXPECT_EQ(a.take->timerRestarts, 0);
}

TEST_F(LeaderTest, AFullLeaderPopsItsIndicatorAndTakesNobody) {
  BuildPlayer(2);
  Pupil taken = MakeStudent(), timing = MakeStudent(), extra = MakeStudent();
  leader->Take(*taken.student);
  Place(timing, 0.5f);
  Run(0.1f);
  ASSERT_EQ(timing.take->Leader, leader);
  EXPECT_FALSE(max->IsShown());  // one follower and one running take: full, but not shown yet

  Place(extra, -0.5f);  // a running take counts against capacity
  Run(0.1f);
  EXPECT_EQ(extra.take->Leader, nullptr);
  EXPECT_EQ(leader->PreTakingAmount(), 1);

  // Once the second is a follower the indicator shows, and brushing a third bounces it.
  leader->RemovePreTake(*timing.take);
  leader->Take(*timing.student);
  EXPECT_TRUE(max->IsShown());
  Run(0.6f);
  EXPECT_TRUE(MaxBounces());
  EXPECT_EQ(extra.take->Leader, nullptr);
}

TEST_F(LeaderTest, AWishNotAllowedOrALeaderNotInteractingTakesNobody) {
  BuildPlayer(2);
  Pupil cooking = MakeStudent(StudentActivityType::Cooking);
  Place(cooking, 0.5f);
  Run(0.1f);
  EXPECT_EQ(cooking.take->Leader, nullptr);

  // Not interacting (a worker busy elsewhere) takes nobody either; back on, it takes at once.
  leader->CanInteract = false;
  Pupil room = MakeStudent();
  Place(room, -0.5f);
  Run(0.1f);
  EXPECT_EQ(room.take->Leader, nullptr);
  leader->CanInteract = true;
  Run(0.1f);
  EXPECT_EQ(room.take->Leader, leader);

  // A student not available for taking (queued, or already following) is ignored.
  Pupil queued = MakeStudent();
  queued.take->CanActivate = false;
  Place(queued, 0.2f);
  Run(0.1f);
  EXPECT_EQ(queued.take->Leader, nullptr);
}

TEST_F(LeaderTest, TakeDropAndCapacityRaiseUpdatesAndDriveTheIndicator) {
  BuildPlayer(1);
  Pupil a = MakeStudent(), b = MakeStudent();

  leader->Take(*a.student);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(a.student->calls, (std::vector<std::string>{"Follow:Player"}));
  EXPECT_TRUE(max->IsShown());

  leader->SetCapacity(2);  // room again: hidden
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(max->IsShown());
  leader->Take(*b.student);
  EXPECT_TRUE(max->IsShown());

  leader->SetCapacity(1);  // lowered below the followers: raised, the indicator left as it is
  EXPECT_EQ(updates, 4);
  EXPECT_TRUE(max->IsShown());

  // Students() is a copy: dropping while walking it reaches everybody.
  for (game::IStudent* s : leader->Students()) leader->Drop(*s, nullptr);
  EXPECT_EQ(leader->GetFollowersAmount(), 0);
  EXPECT_EQ(b.student->calls, (std::vector<std::string>{"Follow:Player", "UnFollow:Player"}));
  EXPECT_EQ(updates, 6);
  EXPECT_FALSE(max->IsShown());
  EXPECT_EQ(haptics.Played().size(), 4u);  // the player's leader pulses on each take and drop
}

TEST_F(LeaderTest, AWorkerPlaysNoHapticAndADestroyedFollowerNoLongerCounts) {
  Build("Worker", R"({"_capacity": 1, "_allowedActivitiesToTake": ["Room"]})");
  Pupil a = MakeStudent();
  leader->Take(*a.student);
  EXPECT_TRUE(haptics.Played().empty());
  EXPECT_FALSE(leader->CanPreTake(StudentActivityType::Room));

  engine.Destroy(&a.student->GetGameObject());
  engine.Step(kFrame);
  EXPECT_EQ(leader->GetFollowersAmount(), 0);
  EXPECT_TRUE(leader->Students().empty());
  EXPECT_TRUE(leader->CanPreTake(StudentActivityType::Room));
}
