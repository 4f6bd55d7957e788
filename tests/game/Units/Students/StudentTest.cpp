#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Core/Time.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Render/Material.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/Animator.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Utils/PopTransform.h"
#include "tests/game/Units/Students/StudentFixture.h"

using game::FacultyType;
using game::StudentActivityType;
namespace {

struct StudentTest : studenttest::StudentFixture {};

float Horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

bool BubbleShown(game::Student& s) {
  return s.GetTransform().Find("StatusBubble")->GetGameObject().GetComponent<game::PopTransform>()->IsShown();
}

}  // namespace

// A student waiting with its bar: leaving the leader's volume before the bar is full cancels the
// take; coming back starts the timer again from 0.
TEST_F(StudentTest, LeavingTheLeadersVolumeCancelsTheTake) {
  Floor();
  game::Student& s = SpawnStudent({0, 0, 0});
  auto& leader = Leader({0, 0, 0});
  s.OnAfterEnterTable();
  auto& ctrl = s.TakeController();

  Run(0.15f);
  ASSERT_EQ(ctrl.Leader(), &leader);
  EXPECT_GT(ctrl.Elapsed(), 0.05f);
  ASSERT_EQ(leader.PreTaking.size(), 1u);

  leader.GetTransform().SetPosition({10, 0, 0});
  Run(0.5f);
  EXPECT_EQ(ctrl.Leader(), nullptr);
  EXPECT_TRUE(leader.PreTaking.empty());
  EXPECT_TRUE(leader.Followers.empty());
  EXPECT_TRUE(ctrl.CanActivate) << "the student can still be taken by the next leader";

  leader.GetTransform().SetPosition({0, 0, 0});
  Run(0.1f);
  ASSERT_EQ(ctrl.Leader(), &leader);
  EXPECT_LT(ctrl.Elapsed(), 0.12f) << "the timer restarted at 0";
  Run(0.3f);
  EXPECT_EQ(leader.Followers.size(), 1u);
}

// The bar fills for 0.25 s, then the student runs its on-taken actions once, in order, becomes a
// follower, runs after a far leader at full speed and matches the leader's speed once close.
TEST_F(StudentTest, CompletedTakeTurnsIntoFollowing) {
  Floor();
  game::Student& s = SpawnStudent({0, 0, 0});
  auto& leader = Leader({0, 0, 0});
  s.OnAfterEnterTable();
  std::vector<int> ran;
  s.AddOnTakenNextTime([&] { ran.push_back(1); });
  s.AddOnTakenNextTime([&] { ran.push_back(2); });
  auto& ctrl = s.TakeController();

  Run(0.2f);
  EXPECT_TRUE(leader.Followers.empty());
  Run(0.15f);
  ASSERT_EQ(leader.Followers.size(), 1u);
  EXPECT_EQ(s.GetLeader(), &leader);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(leader.PreTaking.empty());
  EXPECT_EQ(ctrl.Leader(), nullptr);
  EXPECT_TRUE(ctrl.IsFollowing());
  EXPECT_FALSE(ctrl.CanActivate) << "no leader may start a take while it is led";

  engine::NavMeshAgent* agent = s.Agent();
  const float fullSpeed = 9.0f;  // the template's agent speed
  leader.GetTransform().SetPosition({10, 0, 0});
  Run(0.2f);
  EXPECT_FLOAT_EQ(agent->Speed(), fullSpeed) << "far behind: its own full speed";
  EXPECT_FLOAT_EQ(s.GetComponent<engine::Animator>()->GetFloat(game::Student::Speed), 1.0f) << "running";
  Run(4.0f);
  EXPECT_LT(glm::distance(s.GetTransform().Position(), leader.GetTransform().Position()), 3.0f);
  EXPECT_FLOAT_EQ(agent->Speed(), leader.FollowSpeed) << "close: the leader's speed";

  // Dropped: the actions do not run again on the next take.
  leader.Drop(s, nullptr);
  EXPECT_EQ(s.GetLeader(), nullptr);
  EXPECT_FALSE(ctrl.CanActivate);
  EXPECT_EQ(ran.size(), 2u);
}

// MoveTo calls back on arrival (within 0.25 m), about a quarter second later when it also turns,
// and never once cancelled.
TEST_F(StudentTest, MoveRoutineReachesThePointAndCallsBack) {
  Floor();
  game::Student& s = SpawnStudent({0, 0, 0});
  Run(0.1f);
  const glm::quat facingRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

  struct Case {
    bool lookAt;
    glm::vec3 target;
  };
  for (const Case& c : {Case{false, {4, 0, 0}}, Case{true, {4, 0, 4}}}) {
    SCOPED_TRACE(c.lookAt ? "lookAt" : "no lookAt");
    int calls = 0;
    float distanceAtCall = -1;
    int arrivedFrame = -1, calledFrame = -1;
    s.MoveTo(
        c.target,
        [&](game::IStudent& st) {
          ++calls;
          calledFrame = static_cast<int>(engine::Time::FrameCount());
          distanceAtCall = Horizontal(st.transform().Position(), c.target);
        },
        c.lookAt, facingRight, 0.0f);
    for (int i = 0; i < 60 * 6 && calls == 0; ++i) {
      engine.Step(studenttest::kFrame);
      if (arrivedFrame < 0 && Horizontal(s.GetTransform().Position(), c.target) <= 0.25f)
        arrivedFrame = static_cast<int>(engine::Time::FrameCount());
    }
    ASSERT_EQ(calls, 1);
    EXPECT_LE(distanceAtCall, 0.25f);
    EXPECT_FALSE(s.IsMoving());
    const int framesLate = calledFrame - arrivedFrame;
    if (c.lookAt) {
      EXPECT_NEAR(framesLate, 16, 2) << "a quarter second of turning";
      EXPECT_NEAR(std::abs(glm::dot(s.GetTransform().Rotation(), facingRight)), 1.0f, 1e-4f);
    } else {
      EXPECT_LE(framesLate, 1);
    }
  }

  int calls = 0;
  s.MoveTo(
      {-4, 0, 0}, [&](game::IStudent&) { ++calls; }, false, facingRight, 0.5f);
  Run(0.2f);
  s.CancelMove();
  Run(3.0f);
  EXPECT_EQ(calls, 0);
}

// Wishes: the same wish twice hides the bubble and records nothing; a Room wish after an
// activity writes the finished activity into this student's own save record; leaving removes it.
TEST_F(StudentTest, WishesKeepTheStudentsOwnSaveRecord) {
  Floor();
  auto& records = Save().students();
  records = {{FacultyType::Blue, {}}, {FacultyType::Green, {}}};
  game::Student& s = SpawnStudent({0, 0, 0});
  s.SetFaculty(FacultyType::Green);
  s.SetSaveInfo(records[1]);
  s.OnAfterEnterTable();
  Run(0.5f);
  EXPECT_TRUE(BubbleShown(s));
  EXPECT_EQ(s.PassedActivitiesAmount(), 0);

  s.SetNewActivity(StudentActivityType::Room, false, false);
  Run(0.5f);
  EXPECT_FALSE(BubbleShown(s)) << "the same wish again hides the bubble";

  s.SetNewActivity(StudentActivityType::Cooking, false, false);
  s.SetNewActivity(StudentActivityType::Cooking, false, false);
  EXPECT_EQ(s.PassedActivities(), (std::vector<StudentActivityType>{StudentActivityType::Cooking}));
  EXPECT_FALSE(s.CanJoinActivity(StudentActivityType::Cooking));

  s.SetNewActivity(StudentActivityType::Room, false, false);
  EXPECT_TRUE(records[0].VisitedActivities.empty());
  EXPECT_EQ(records[1].VisitedActivities, (std::vector<StudentActivityType>{StudentActivityType::Cooking}));

  records.insert(records.begin(), {FacultyType::Green, {}});  // another admission moves the records
  s.BeforeExit();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Faculty, FacultyType::Green);
  EXPECT_TRUE(records[0].VisitedActivities.empty());
  EXPECT_EQ(records[1].Faculty, FacultyType::Blue);
}

// The faculty tutorial step of a faculty outside the selection is logged and the game goes on.
TEST_F(StudentTest, FacultyTutorialStepFailureIsLogged) {
  game::Student& s = SpawnStudent({0, 0, 0});
  s.SetFaculty(FacultyType::Red);
  Save().selectedFaculties() = {FacultyType::Blue};
  s.OnActivityEnds(StudentActivityType::Cooking);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Student OnActivityEnds "));
}

// Layers ease in over the switch time and call back when done; a missing layer calls back at once.
TEST_F(StudentTest, AnimationLayersEaseAndCallBack) {
  game::Student& s = SpawnStudent({0, 0, 0});
  game::StudentAnimations& a = s.Animations();
  engine::Animator* animator = a.GetAnimator();
  const int casting = animator->GetLayerIndex("Casting");
  bool done = false;
  a.SetCasting(true, [&] { done = true; });
  Run(0.1f);
  EXPECT_GT(animator->GetLayerWeight(casting), 0.0f);
  EXPECT_FALSE(done);
  a.SetCasting(false);  // replaces the running change: its callback never runs
  Run(0.5f);
  EXPECT_FALSE(done);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(casting), 0.0f);

  bool missing = false;
  a.SwitchLayer(true, 42, [&] { missing = true; });
  EXPECT_TRUE(missing);
}

// A faculty dresses the student: the body takes the faculty's material and the coat shows in its
// own (the shipped template and materials).
TEST_F(StudentTest, AFacultyDressesTheBodyAndTheCoat) {
  game::Student& s = SpawnStudent({0, 0, 0});
  engine::Transform& root = s.GetTransform();
  auto* body = root.Find("Body")->GetGameObject().GetComponent<engine::ShapeRenderer>();
  engine::GameObject& coat = root.Find("Coat")->GetGameObject();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetMaterial(), nullptr);
  EXPECT_FALSE(coat.ActiveSelf());

  // A body part switched off (another body variant's) keeps its own look.
  body->GetGameObject().SetActive(false);
  s.SetFaculty(FacultyType::Blue);
  EXPECT_EQ(body->GetMaterial(), nullptr);

  body->GetGameObject().SetActive(true);
  s.SetFaculty(FacultyType::Red);
  ASSERT_NE(body->GetMaterial(), nullptr);
  EXPECT_EQ(body->GetMaterial()->GetName(), "StudentRed");
  EXPECT_TRUE(coat.ActiveSelf());
  EXPECT_EQ(coat.GetComponent<engine::ShapeRenderer>()->GetMaterial()->GetName(), "CoatRed");
}
