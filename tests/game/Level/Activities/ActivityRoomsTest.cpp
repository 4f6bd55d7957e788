#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Services/Spline.h"
#include "game/Level/Activities/CookingRoom.h"
#include "game/Level/Activities/EatingRoom.h"
#include "game/Level/Activities/FlyingRoom.h"
#include "game/Utils/PopTransform.h"
#include "tests/game/Level/Activities/RoomScenes.h"

using game::FacultyType;
using game::IStudent;
using game::StudentActivityType;
using roomstest::RoomsTest;

namespace {

using Students = std::vector<IStudent*>;
using Names = std::vector<std::string>;

struct QueueCase {
  const char* name;
  int queueSpots;
  std::vector<int> keptFollowers;  // indexes into (cook1, eat, cook2)
  std::vector<int> queued;
};

struct Drop : RoomsTest, ::testing::WithParamInterface<QueueCase> {};

// A leader with two cooking students and an eating one drops only the cooking pair; a line with
// no free spot ends the drop there, so the leader keeps the rest instead of losing them.
TEST_P(Drop, OnlyMatchingFollowersWhileTheLineHasRoom) {
  const QueueCase& c = GetParam();
  Build(roomstest::ActivityRoom("CookingRoom", "Cooking", 0, 1, c.queueSpots));
  std::vector<game::Student*> s{&NewStudent({0, 0, -9}, FacultyType::Blue, StudentActivityType::Cooking),
                                &NewStudent({1, 0, -9}, FacultyType::Blue, StudentActivityType::Eating),
                                &NewStudent({-1, 0, -9}, FacultyType::Blue, StudentActivityType::Cooking)};
  Lead(s);
  StepOn("CookingPlate");
  Run(0.4f);
  Students kept, queued;
  for (int i : c.keptFollowers) kept.push_back(s[static_cast<std::size_t>(i)]);
  for (int i : c.queued) queued.push_back(s[static_cast<std::size_t>(i)]);
  EXPECT_EQ(Followers(), kept);
  Students line = Find<game::QueuePoints>("CookingQueue")->GetCustomers();
  std::sort(line.begin(), line.end());
  std::sort(queued.begin(), queued.end());
  EXPECT_EQ(line, queued);
}

INSTANTIATE_TEST_SUITE_P(Rooms, Drop,
                         ::testing::Values(QueueCase{"LineWithRoom", 3, {1}, {0, 2}},
                                           QueueCase{"LineOfOne", 1, {1, 2}, {0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole visit: two cooking students line up, the head takes the one seat, cooks with the
// spot's prop, pays 1 or 2 tips into the pile and walks into the waiting area wishing for its
// room; the second takes the seat when it frees. A leader on the collection plate then gets both
// without touching them.
TEST_F(RoomsTest, ActivityRoomQueueSeatTipsWaitingAreaCollection) {
  Build(roomstest::ActivityRoom(
      "CookingRoom", "Cooking", 0, 1, 2, R"(, "_visualItems": ["prop0"])",
      R"(, {"id": "prop0", "name": "Prop0", "components": [{"type": "PopTransform", "fields": {"_hasShown": false}}]})"));
  auto* room = Find<game::CookingRoom>("Cooking");
  auto* holder = Find<game::StudentsHolder>("CookingHolder");
  auto* prop = Find<game::PopTransform>("Prop0");
  ASSERT_TRUE(room && holder && prop);
  Names trace;
  room->OnRoomEnter.Subscribe(this, [&] { trace.push_back("enter"); });
  room->OnRoomExit.Subscribe(this, [&] { trace.push_back("exit"); });

  game::Student& a = NewStudent({0, 0, -9}, FacultyType::Blue, StudentActivityType::Cooking);
  game::Student& b = NewStudent({1, 0, -9}, FacultyType::Green, StudentActivityType::Cooking);
  Lead({&a, &b});
  StepOn("CookingPlate");
  Run(0.4f);
  StepOff();
  EXPECT_TRUE(Followers().empty());

  bool propShown = false, casting = false, bothSeatedAtOnce = false;
  for (int i = 0; i < 20 * 60 && holder->Students().size() < 2; ++i) {
    engine.Step(studenttest::kFrame);
    propShown = propShown || prop->IsShown();
    casting = casting || LayerWeight(a, "Casting") > 0.5f || LayerWeight(b, "Casting") > 0.5f;
    bothSeatedAtOnce = bothSeatedAtOnce || room->UsingStudents().size() > 1;
  }
  EXPECT_EQ(trace, (Names{"enter", "enter", "exit", "exit"}));
  EXPECT_TRUE(propShown && casting);
  EXPECT_FALSE(prop->IsShown()) << "hidden when the activity ends";
  EXPECT_FALSE(bothSeatedAtOnce) << "one seat: the second waited in line";
  Students waiting = holder->Students();
  std::sort(waiting.begin(), waiting.end());
  Students expected{&a, &b};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(waiting, expected);
  for (game::Student* s : {&a, &b}) {
    EXPECT_EQ(s->ActivityType(), StudentActivityType::Room);
    EXPECT_EQ(LayerWeight(*s, "Casting"), 0.0f);
  }
  const int tips = Find<game::MoneyStack>("CookingTips")->SavedStack();
  EXPECT_GE(tips, 2);
  EXPECT_LE(tips, 4);
  EXPECT_TRUE(log.Contains("Student0 finished Cooking at Cooking"));

  Run(3.0f);  // they reach their places in the area
  StepOn("CookingHolderPlate");
  Run(1.0f);
  EXPECT_EQ(Followers().size(), 2u);
  EXPECT_FALSE(holder->HaveStudents());
  EXPECT_EQ(Save().GetProgress("Collected"), 2);
}

// The collection plate assigns waiting students only to a leader with room that may lead their
// wish; stepping off cancels the takes still running.
TEST_F(RoomsTest, WaitingAreaAssignsOnlyWithinTheLeadersRoomAndAllowedWishes) {
  Build(roomstest::ActivityRoom("CookingRoom", "Cooking", 0, 1, 1) + R"(,
    {"name": "Worker", "position": [20, 0, 20], "components": [
      {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
      {"type": "Leader", "fields": {"_capacity": 4, "_allowedActivitiesToTake": ["Cooking"], "_followPoint": "workerFollow"}}],
     "children": [{"id": "workerFollow", "name": "WorkerFollow", "position": [0, 0, -1.5]}]})");
  auto* holder = Find<game::StudentsHolder>("CookingHolder");
  auto* worker = Find<game::Leader>("Worker");
  game::Student& a = NewStudent({6, 0, 0}, FacultyType::Blue, StudentActivityType::Room);
  game::Student& b = NewStudent({6, 0, 1}, FacultyType::Blue, StudentActivityType::Room);
  holder->AddStudent(a);
  holder->AddStudent(b);
  Run(2.0f);

  worker->GetTransform().SetPosition(testsupport::FindObject(engine, "CookingHolderPlate")->GetTransform().Position());
  Run(1.0f);
  EXPECT_TRUE(worker->Students().empty()) << "the worker may not lead Room wishes";
  worker->GetTransform().SetPosition({20, 0, 20});

  leader->SetCapacity(1);
  StepOn("CookingHolderPlate");
  Run(0.25f);  // the plate fills in 0.2 s; the take timer has only started
  EXPECT_EQ(leader->PreTakingAmount(), 1);
  StepOff();
  Run(0.5f);
  EXPECT_EQ(leader->PreTakingAmount(), 0) << "leaving cancels the take";
  EXPECT_TRUE(Followers().empty());

  StepOn("CookingHolderPlate");
  Run(1.0f);
  EXPECT_EQ(Followers().size(), 1u) << "room for one";
  EXPECT_EQ(holder->Students().size(), 1u);
}

// A spot with a landing place gets a dish that jumps there before its student eats; a spot
// without one eats at once; dishes go when the meal ends.
TEST_F(RoomsTest, EatingStartsWhenTheDishHasLandedAndADishlessSpotEatsAtOnce) {
  durationMin = durationMax = 3.0f;
  Build(roomstest::ActivityRoom(
      "EatingRoom", "Eating", 0, 2, 2,
      R"(, "_chickenPrefab": "Dish", "_chickenTargets": ["dishTarget"], "_spawnPoint": "kitchen")",
      R"(, {"id": "dishTarget", "name": "DishTarget", "position": [0, 1, 3]},
                                    {"id": "kitchen", "name": "Kitchen", "position": [0, 0, 8]})"));
  auto* room = Find<game::EatingRoom>("Eating");
  game::Student& a = NewStudent({0, 0, -9}, FacultyType::Blue, StudentActivityType::Eating);
  game::Student& b = NewStudent({1, 0, -9}, FacultyType::Blue, StudentActivityType::Eating);
  Lead({&a, &b});
  StepOn("EatingPlate");
  Run(0.4f);
  StepOff();

  // Each student: the frame it was first seen with a dish, and the frame it first ate.
  int frame = 0, dishAt[2] = {-1, -1}, eatAt[2] = {-1, -1}, landedAt[2] = {-1, -1};
  engine::Ref<engine::GameObject> dish;
  game::Student* students[2] = {&a, &b};
  auto* holder = Find<game::StudentsHolder>("EatingHolder");
  for (; frame < 25 * 60 && holder->Students().size() < 2; ++frame) {
    engine.Step(studenttest::kFrame);
    for (int i = 0; i < 2; ++i) {
      if (engine::GameObject* d = room->DishOf(*students[i])) {
        dish = engine::Ref<engine::GameObject>(d);
        if (dishAt[i] < 0) dishAt[i] = frame;
        if (landedAt[i] < 0 && glm::distance(d->GetTransform().Position(), glm::vec3(0, 1, 3)) < 1e-3f)
          landedAt[i] = frame;
      }
      if (eatAt[i] < 0 && LayerWeight(*students[i], "Eating") > 0.0f) eatAt[i] = frame;
    }
  }
  // The student seated first has spot 0 and the dish; the other eats without one.
  const int withDish = dishAt[0] >= 0 ? 0 : 1;
  const int without = 1 - withDish;
  ASSERT_GE(dishAt[withDish], 0);
  EXPECT_LT(dishAt[without], 0);
  EXPECT_NEAR((landedAt[withDish] - dishAt[withDish]) * studenttest::kFrame, 0.5f, 0.05f) << "a 0.5 s jump";
  EXPECT_GE(eatAt[withDish], landedAt[withDish]);
  EXPECT_LE(eatAt[withDish] - landedAt[withDish], 2);
  EXPECT_GE(eatAt[without], 0);
  EXPECT_EQ(room->DishOf(*students[withDish]), nullptr);
  EXPECT_FALSE(dish.IsAlive()) << "the dish is destroyed";
}

// A closed path through unevenly spaced points is flown at its speed along the curve (equal
// distances per frame: the parameter is by arc length), loops when the flight is long, and ends
// after the drawn duration wherever the student is; the broom rides with the student and flies
// back to its rest, and the student lands in the waiting area wishing for its room.
TEST_F(RoomsTest, FlyingFollowsTheClosedSplineAtItsSpeedThenLandsInTheWaitingArea) {
  durationMin = durationMax = 8.0f;
  Build(roomstest::ActivityRoom(
      "FlyingRoom", "Flying", 0, 1, 1,
      R"(, "_paths": [{"Spline": "track", "Broom": "broom", "BroomSeatTr": "seat", "BroomFx": "fx", "Speed": 2}])",
      R"(, {"id": "track", "name": "Track", "position": [0, 2, 10], "components": [{"type": "Spline", "fields": {
             "_points": [[-1, 0, -1], [0.75, 0, -1], [1, 0, -0.9], [1, 0, 1], [-1, 0, 1]]}}]},
         {"id": "broom", "name": "Broom", "position": [3, 0, 2]},
         {"id": "seat", "name": "Seat", "position": [3, 0, 2]},
         {"id": "fx", "name": "Fx", "active": false, "components": [{"type": "ParticleSystem"}]})"));
  auto* track = Find<engine::Spline>("Track");
  auto* holder = Find<game::StudentsHolder>("FlyingHolder");
  engine::Transform& broom = testsupport::FindObject(engine, "Broom")->GetTransform();
  engine::GameObject* fx = testsupport::FindObject(engine, "Fx");
  const glm::vec3 rest = broom.Position();
  const float length = track->Length();
  const engine::Transform* roomTr = &testsupport::FindObject(engine, "Flying")->GetTransform();

  game::Student& s = NewStudent({0, 0, -9}, FacultyType::Blue, StudentActivityType::Flying);
  Lead({&s});
  StepOn("FlyingPlate");
  Run(0.4f);
  StepOff();

  // Frames in flight: on the path, with the broom, each step Speed × frame time long.
  int flying = 0;
  float travelled = 0.0f, worstStep = 0.0f;
  glm::vec3 last{0.0f};
  // Frames on the path in a row; the ride's first frames hold the student at the start, where
  // the jump left it.
  int onPathFrames = 0;
  bool moving = false;
  const glm::vec3 start = track->EvaluatePosition(0.0f);
  for (int i = 0; i < 20 * 60 && s.ActivityType() == StudentActivityType::Flying; ++i) {
    engine.Step(studenttest::kFrame);
    const glm::vec3 p = s.GetTransform().Position();
    // On the path: some sample of the curve lies within a centimetre.
    float nearest = 1e9f;
    for (int k = 0; k < 1000; ++k) nearest = std::min(nearest, glm::distance(p, track->EvaluatePosition(k / 1000.0f)));
    const bool onPath = nearest < 0.03f && broom.Parent() != roomTr;
    onPathFrames = onPath ? onPathFrames + 1 : 0;
    const float step = glm::distance(p, last);
    moving = onPathFrames > 1 && (moving || glm::distance(p, start) > 1e-3f);
    if (moving) {
      ++flying;
      travelled += step;
      worstStep = std::max(worstStep, std::fabs(step - 2.0f * studenttest::kFrame));
      EXPECT_TRUE(fx->ActiveSelf());
    }
    last = p;
  }
  EXPECT_NEAR(flying * studenttest::kFrame, 8.0f, 0.1f) << "the drawn duration";
  EXPECT_NEAR(travelled, 2.0f * flying * studenttest::kFrame, 0.05f);
  EXPECT_LT(worstStep, 0.004f) << "even speed along the curve";
  EXPECT_GT(travelled, 1.5f * length) << "a long flight loops the path";
  EXPECT_EQ(s.ActivityType(), StudentActivityType::Room);
  EXPECT_FALSE(fx->ActiveSelf());
  const glm::vec3 landed = s.GetTransform().Position();
  EXPECT_TRUE(holder->Coll()->Bounds().Contains({landed.x, holder->Coll()->Bounds().Center().y, landed.z}));
  EXPECT_EQ(holder->Students(), (Students{&s}));
  EXPECT_TRUE(s.Agent()->IsEnabled());
  EXPECT_LT(glm::distance(broom.Position(), rest), 1e-4f) << "the broom is back at rest";
  EXPECT_EQ(broom.Parent(), roomTr);
  EXPECT_TRUE(log.Contains("Student0 finished Flying at Flying"));
}

}  // namespace

// A fighting student casts in poses drawn from the room's list while the room plays its sounds
// one after another (clip, then the pause); the end of the activity stops casting and the sound.
TEST_F(RoomsTest, FightCastsInTheRoomsPosesWhileTheSoundLoopPlaysUntilTheEnd) {
  durationMin = durationMax = 2.6f;
  Build(
      roomstest::ActivityRoom("FightRoom", "Fight", 0, 1, 1, R"(, "_castings": [3, 4],
          "_switchBetweenCastingsTimeRange": {"_min": 0.2, "_max": 0.2},
          "_sounds": ["fight"], "_source": "fightSfx", "_soundsDelay": {"_min": 0.5, "_max": 0.5})",
                              R"(, {"id": "fightSfx", "name": "FightSfx", "components": [{"type": "AudioSource"}]})"));
  engine::RecordingAudioDevice& audio = engine::RecordingAudioDevice::Install();
  audio.SetClipLength("fight", 0.5f);
  auto* holder = Find<game::StudentsHolder>("FightHolder");
  game::Student& s = NewStudent({0, 0, -9}, FacultyType::Blue, StudentActivityType::Fight);
  Lead({&s});
  StepOn("FightPlate");
  Run(0.4f);
  StepOff();

  std::set<int> poses;
  bool casting = false;
  for (int i = 0; i < 20 * 60 && !holder->HaveStudents(); ++i) {
    engine.Step(studenttest::kFrame);
    if (LayerWeight(s, "Casting") < 0.5f) continue;
    casting = true;
    poses.insert(s.Animations().GetAnimator()->GetInteger("CastId"));
  }
  EXPECT_TRUE(casting);
  EXPECT_EQ(poses, (std::set<int>{3, 4}));
  EXPECT_EQ(LayerWeight(s, "Casting"), 0.0f);

  std::vector<double> plays;
  for (const auto& c : audio.CallsOf(engine::AudioCall::Kind::Play)) {
    EXPECT_EQ(c.clip, "fight");
    plays.push_back(c.time);
  }
  ASSERT_EQ(plays.size(), 3u) << "at 0, 1 and 2 s of a 2.6 s fight";
  EXPECT_NEAR(plays[1] - plays[0], 1.0, 0.05);
  EXPECT_NEAR(plays[2] - plays[1], 1.0, 0.05);
  const auto stops = audio.CallsOf(engine::AudioCall::Kind::Stop);
  ASSERT_FALSE(stops.empty());
  // Stopped at the end of the fight, once the casting is put away.
  EXPECT_GT(stops.back().time - plays[0], 2.6);
  EXPECT_LT(stops.back().time - plays[0], 3.0);
  Run(2.0f);
  EXPECT_EQ(audio.CallsOf(engine::AudioCall::Kind::Play).size(), 3u) << "the loop ended with the fight";
}
