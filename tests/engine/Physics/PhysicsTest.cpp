#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/CapsuleCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/PhysicsWorld.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/SphereCollider.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

// Shorter than the 0.02 s physics step, so a frame runs one step or none: 60 frames make about 50
// steps. Count steps with the probe, not with frames.
constexpr float kFrame = 1.0f / 60.0f;

// Runs after the physics world in every step (order 1 > 0): counts steps and samples a position.
struct StepProbe : EngineSystem {
  explicit StepProbe(Engine&) {}
  int Order() const override { return 1; }
  void FixedStep(float) override {
    // Pushes a 0 when nothing is watched, so xs stays as long as the step count and an event's
    // step can index it.
    xs.push_back(watched ? watched->Position().x : 0.0f);
    ++steps;
  }
  // Not owned. The transform must stay alive for as long as steps run with it set.
  Transform* watched = nullptr;
  int steps = 0;
  std::vector<float> xs;  // x of `watched` after each step
};

struct TriggerEvent {
  std::string who, what, other;
  // Steps completed before the callback, counted from 0. The probe has not yet counted the running
  // step, so xs[step] is the position at the end of that same step.
  int step;
};

// Recorder is added without constructor arguments, so it reaches the running fixture through these
// two pointers. They are set and cleared together, which is why testing g_events alone is enough
// before using g_probe.
std::vector<TriggerEvent>* g_events = nullptr;
StepProbe* g_probe = nullptr;

// Notes who heard the callback, which kind it was and the object holding the other collider. The
// other name is the collider's own object, so a trigger touched by a character records "feet" and
// not "body".
class Recorder : public Component {
  void OnTriggerEnter(Collider& o) override { Add("Enter", o); }
  void OnTriggerStay(Collider& o) override { Add("Stay", o); }
  void OnTriggerExit(Collider& o) override { Add("Exit", o); }
  void Add(const char* what, Collider& o) {
    if (g_events) g_events->push_back({GetGameObject().GetName(), what, o.GetGameObject().GetName(), g_probe->steps});
  }
};

struct PhysicsTest : ::testing::Test {
  Engine engine;
  std::vector<TriggerEvent> events;
  // Must be declared after engine, because members are initialised in declaration order and this
  // one is obtained from it.
  StepProbe& probe = engine.System<StepProbe>();

  void SetUp() override {
    g_events = &events;
    g_probe = &probe;
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so the event list dies before the engine. Clearing
    // the pointers here keeps a callback during the engine's destruction from writing into a dead
    // vector.
    g_events = nullptr;
    g_probe = nullptr;
  }

  GameObject& Make(const std::string& name, glm::vec3 pos, Transform* parent = nullptr) {
    GameObject& go = engine.CreateGameObject(name, parent);
    // A world position, also for a child: Mover passes the same point for body and feet, which
    // leaves the feet exactly on the body.
    go.GetTransform().SetPosition(pos);
    go.AddComponent<Recorder>();
    return go;
  }
  BoxCollider& TriggerBox(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    auto& box = Make(name, pos).AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return box;
  }
  // A body with its collider on a child, as characters are built.
  GameObject& Mover(glm::vec3 pos, bool kinematic, float radius = 0.25f) {
    GameObject& body = Make("body", pos);
    body.AddComponent<Rigidbody>().SetKinematic(kinematic);
    // The body's object has no collider of its own, so whatever its Recorder hears comes from this
    // child.
    Make("feet", pos, &body.GetTransform()).AddComponent<SphereCollider>().SetRadius(radius);
    return body;
  }
  std::vector<TriggerEvent> EventsOf(const std::string& who) const {
    std::vector<TriggerEvent> out;
    for (auto& e : events)
      if (e.who == who) out.push_back(e);
    return out;
  }
  // The callback runs once per frame, before the engine advances, and not once per physics step. A
  // movement made in it can therefore add up over two frames before a step sees it.
  void Frames(int n, const std::function<void()>& before = {}) {
    for (int i = 0; i < n; ++i) {
      if (before) before();
      engine.Step(kFrame);
    }
  }
};

// ---- enter, stay, exit ------------------------------------------------------------------

struct MoverCase {
  const char* name;
  bool kinematic;
  bool byVelocity;  // else the transform is moved every frame, as navigation does
};

class PhysicsCrossing : public PhysicsTest, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(PhysicsCrossing, EntersStaysEveryStepAndExitsOnBothSides) {
  const MoverCase& mc = GetParam();
  TriggerBox("trigger", {0, 0, 0}, {2, 2, 2});  // x in [-1, 1]
  // At 0.06 per step this start gives x = -1.28 and then -1.22 around the left edge of contact,
  // and 1.24 and then 1.30 around the right one. No sample lands on an edge, where rounding would
  // decide the result.
  GameObject& body = Mover({-3.02f, 0, 0}, mc.kinematic);
  probe.watched = &body.GetTransform();
  const float speed = 3.0f;
  // Set once and then left alone: over 2.5 s it carries the body about 7.5 units, from -3.02 to
  // about 4.5, well past the box.
  if (mc.byVelocity) body.GetComponent<Rigidbody>()->SetVelocity({speed, 0, 0});
  Frames(150, [&] {
    if (!mc.byVelocity) body.GetTransform().Translate({speed * kFrame, 0, 0});
  });
  ASSERT_GT(probe.xs.back(), 2.0f) << "the mover must have crossed";

  // The feet (radius 0.25) touch the box while x is in (-1.25, 1.25].
  for (const char* who : {"trigger", "feet", "body"}) {
    SCOPED_TRACE(who);
    auto ev = EventsOf(who);
    ASSERT_GE(ev.size(), 3u);
    // Both the feet and the body's object name the trigger as the other side, while the trigger
    // names the feet, since the collider is there.
    const char* expectedOther = std::string(who) == "trigger" ? "feet" : "trigger";
    int enter = ev.front().step, exit = ev.back().step;
    EXPECT_EQ(ev.front().what, "Enter");
    EXPECT_EQ(ev.back().what, "Exit");
    // The sample of the Enter step is already inside and the one before it still outside, so
    // contact is reported in the step that makes it, not one later. Reading enter - 1 relies on
    // the mover starting out of reach, so that step 0 cannot be the Enter.
    EXPECT_GT(probe.xs[enter], -1.25f);
    EXPECT_LE(probe.xs[enter - 1], -1.25f);
    EXPECT_GT(probe.xs[exit], 1.25f);
    EXPECT_LE(probe.xs[exit - 1], 1.25f);
    // One Enter, one Exit and a Stay for each step between. With the velocity-driven mover, Enter
    // falls at step 29 and Exit at step 71, which makes 43 events, 41 of them Stay.
    ASSERT_EQ(ev.size(), static_cast<size_t>(exit - enter + 1)) << "one event per step";
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
      EXPECT_EQ(ev[i].what, "Stay");
      EXPECT_EQ(ev[i].step, enter + static_cast<int>(i));
    }
    for (auto& e : ev) EXPECT_EQ(e.other, expectedOther);
  }
}

// The last argument turns each case name into part of the test name, so names must be unique and
// made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsCrossing,
                         ::testing::Values(MoverCase{"KinematicMovedByTransform", true, false},
                                           MoverCase{"DynamicWithVelocity", false, true},
                                           MoverCase{"DynamicMovedByTransform", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, PairsWithoutBodyOrTriggerNeverReport) {
  struct Case {
    const char* name;
    bool firstIsTrigger, secondIsTrigger, secondHasBody;
  };
  for (const Case& c : {Case{"static trigger, static solid", true, false, false},
                        Case{"static trigger, static trigger", true, true, false},
                        Case{"two solids, one with a body", false, false, true}}) {
    SCOPED_TRACE(c.name);
    auto& a = Make("a", {0, 0, 0}).AddComponent<BoxCollider>();
    a.SetTrigger(c.firstIsTrigger);
    GameObject& b = Make("b", {-3, 0, 0});
    if (c.secondHasBody) b.AddComponent<Rigidbody>().SetKinematic(true);
    b.AddComponent<SphereCollider>().SetTrigger(c.secondIsTrigger);
    // 120 moves of 0.05 take b from x = -3 to 3, right through the box at the origin, so silence
    // cannot come from the two never meeting.
    Frames(120, [&] { b.GetTransform().Translate({0.05f, 0, 0}); });
    EXPECT_TRUE(events.empty());
    engine.Destroy(&a.GetGameObject());
    engine.Destroy(&b);
    // A frame of no length lets the removal finish without advancing time. Otherwise the next case
    // would put its objects among the old ones.
    engine.Step(0);
  }
}

// ---- solid collisions -------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBodyIsStoppedBySolidWallsOnly) {
  struct Case {
    const char* name;
    glm::vec3 size, scale;
    float yaw;
    bool trigger;
    // The wall's near face is at 2.5, so a radius of 0.5 stops the centre at 2.0, with 0.05 of
    // slack below. Unhindered, 50 steps of 0.1 reach 5.0, and the trigger's range leaves room for
    // one step more or less.
    float minX, maxX;  // where the body of radius 0.5 ends, pushed at 5 m/s for 1 s
  };
  // Each wall's footprint is 1 wide in x (x in [2.5, 3.5]) and 10 long in z once rotation and
  // scale are applied; drawn any other way it would not stop the body at 2.
  for (const Case& c : {Case{"solid", {1, 2, 10}, {1, 1, 1}, 0, false, 1.95f, 2.0f},
                        Case{"turned", {10, 2, 1}, {1, 1, 1}, 90, false, 1.95f, 2.0f},
                        Case{"scaled", {1, 2, 1}, {1, 1, 10}, 0, false, 1.95f, 2.0f},
                        Case{"trigger", {1, 2, 10}, {1, 1, 1}, 0, true, 4.9f, 5.1f}}) {
    SCOPED_TRACE(c.name);
    GameObject& wall = engine.CreateGameObject("wall");
    wall.GetTransform().SetPosition({3, 0, 0});
    wall.GetTransform().SetEulerAngles({0, c.yaw, 0});
    wall.GetTransform().SetLocalScale(c.scale);
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetSize(c.size);
    box.SetTrigger(c.trigger);
    GameObject& player = engine.CreateGameObject("player");
    auto& rb = player.AddComponent<Rigidbody>();
    player.AddComponent<SphereCollider>();
    // Renewed every frame because the contact takes the speed away. This checks that a lasting
    // push does not creep into the wall.
    Frames(60, [&] { rb.SetVelocity({5, 0, 0}); });  // a joystick held forward
    glm::vec3 p = player.GetTransform().Position();
    EXPECT_GE(p.x, c.minX);
    EXPECT_LE(p.x, c.maxX);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    engine.Destroy(&wall);
    engine.Destroy(&player);
    engine.Step(0);
  }
}

// Characters walked by navigation are kinematic: they go where they are put and report their
// speed, but they never shove the player nor stand in its way (only static solids do).
TEST_F(PhysicsTest, KinematicBodyMovedByTransformNeitherPushesNorBlocksDynamicBodies) {
  GameObject& worker = engine.CreateGameObject("worker");
  auto& kinematic = worker.AddComponent<Rigidbody>();
  kinematic.SetKinematic(true);
  worker.AddComponent<SphereCollider>();
  GameObject& player = engine.CreateGameObject("player");
  player.GetTransform().SetPosition({2, 0, 0});
  auto& body = player.AddComponent<Rigidbody>();
  player.AddComponent<SphereCollider>();
  probe.watched = &worker.GetTransform();
  Frames(60, [&] { worker.GetTransform().Translate({3 * kFrame, 0, 0}); });
  EXPECT_NEAR(worker.GetTransform().Position().x, 3.0f, 1e-4f) << "the kinematic body goes where it is put";
  float lastStep = probe.xs.back() - probe.xs[probe.xs.size() - 2];
  EXPECT_NEAR(kinematic.Velocity().x, lastStep / 0.02f, 1e-3f) << "it reports the speed of its last sweep";
  EXPECT_NEAR(player.GetTransform().Position().x, 2.0f, 1e-4f) << "walked through, not pushed";

  // The player walks through the standing worker as well.
  body.SetVelocity({-4, 0, 0});
  Frames(60, [&] { body.SetVelocity({-4, 0, 0}); });
  EXPECT_LT(player.GetTransform().Position().x, 0.0f);

  // Made dynamic, the worker moves by its own velocity again.
  kinematic.SetKinematic(false);
  Frames(30, [&] { kinematic.SetVelocity({0, 0, 2}); });
  EXPECT_GT(worker.GetTransform().Position().z, 0.5f);
}

// ---- leaving the world ------------------------------------------------------------------

TEST_F(PhysicsTest, DisabledOrDeactivatedColliderLeavesWithoutExitAndEntersAgain) {
  struct Case {
    const char* name;
    std::function<void(GameObject& trigger, GameObject& body, bool on)> set;
  };
  const Case cases[] = {
      {"mover deactivated", [](GameObject&, GameObject& body, bool on) { body.SetActive(on); }},
      {"mover collider disabled",
       [](GameObject&, GameObject& body, bool on) {
         // Child 0 is the feet object made by Mover. Only its collider goes off, so its Recorder
         // stays enabled and could still hear an Exit if one were sent.
         body.GetTransform().GetChild(0)->GetGameObject().GetComponent<SphereCollider>()->SetEnabled(on);
       }},
      {"trigger deactivated", [](GameObject& trigger, GameObject&, bool on) { trigger.SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& trigger = TriggerBox("trigger", {0, 0, 0}, {2, 2, 2}).GetGameObject();
    GameObject& body = Mover({0, 0, 0}, true);
    Frames(6);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().what, "Enter");
    c.set(trigger, body, false);
    events.clear();
    Frames(6);
    EXPECT_TRUE(events.empty()) << "no Exit and no Stay once gone";
    // Order is compared too: the trigger's side hears first, then the collider's own object, then
    // the object holding the body.
    const std::vector<std::string> enterAgain = {"trigger:Enter:feet", "feet:Enter:trigger", "body:Enter:trigger"};
    // Also empties the list, so each call returns just what arrived since the previous one.
    auto got = [&] {
      std::vector<std::string> out;
      for (auto& e : events) out.push_back(e.who + ":" + e.what + ":" + e.other);
      events.clear();
      return out;
    };
    c.set(trigger, body, true);
    // Runs a single step, so a new contact shows as Enter alone. Two steps would add Stay events
    // and break the exact comparison.
    engine.Step(0.02f);
    EXPECT_EQ(got(), enterAgain);
    // Off and on again between two steps (an object reset in one frame) is a new contact too.
    c.set(trigger, body, false);
    c.set(trigger, body, true);
    engine.Step(0.02f);
    EXPECT_EQ(got(), enterAgain);
    engine.Destroy(&trigger);
    engine.Destroy(&body);
    engine.Step(0);
    // The list is shared by the cases; leftovers would upset the next case's check that its first
    // event is an Enter.
    events.clear();
  }
}

TEST_F(PhysicsTest, DisabledComponentsHearNothingWhileThePairGoesOn) {
  GameObject& trigger = TriggerBox("trigger", {0, 0, 0}, {2, 2, 2}).GetGameObject();
  auto* recorder = trigger.GetComponent<Recorder>();
  // Disabled before the first step, so this Recorder misses the Enter for good. The feet still get
  // theirs, since each side is told separately.
  recorder->SetEnabled(false);
  Mover({0, 0, 0}, true);
  engine.Step(0.02f);
  EXPECT_TRUE(EventsOf("trigger").empty());
  EXPECT_EQ(EventsOf("feet").size(), 1u);
  recorder->SetEnabled(true);
  engine.Step(0.02f);
  auto ev = EventsOf("trigger");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].what, "Stay") << "the contact itself did not restart";
}

// A trigger that destroys whoever enters and puts a new body in its place.
class Trap : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    GameObject& victim = other.GetGameObject();
    // The replacement also enters the trigger one step later. Without this check its Enter would
    // run the handler again and create yet another body.
    if (victim.GetName() != "feet") return;
    // The collider sits on the child, so the parent is destroyed to remove the whole character.
    // The handler does not touch `other` or `victim` after this.
    Engine::Current().Destroy(victim.ParentObject());
    // No position is set, so it appears at the origin, inside the trigger.
    GameObject& spawned = Engine::Current().CreateGameObject("spawned");
    spawned.AddComponent<Rigidbody>().SetKinematic(true);
    spawned.AddComponent<SphereCollider>();
    spawned.AddComponent<Recorder>();
  }
};

TEST_F(PhysicsTest, HandlerMayDestroyTheEntrantAndCreateAnother) {
  GameObject& trigger = TriggerBox("trigger", {0, 0, 0}, {2, 2, 2}).GetGameObject();
  trigger.AddComponent<Trap>();
  GameObject& body = Mover({0, 0, 0}, true);
  // The plain reference must not be used once the object is destroyed; the Ref can still be asked
  // whether it is alive.
  Ref<GameObject> bodyRef(&body);
  engine.Step(0.06f);  // three physics steps in one frame
  EXPECT_FALSE(bodyRef.IsAlive());
  std::vector<std::string> got;
  for (auto& e : events) got.push_back(std::to_string(e.step) + " " + e.who + ":" + e.what + ":" + e.other);
  // The entrant, destroyed by the trigger's handler first, hears nothing (no Enter, no Exit).
  EXPECT_EQ(got, (std::vector<std::string>{"0 trigger:Enter:feet", "1 trigger:Enter:spawned", "1 spawned:Enter:trigger",
                                           "2 trigger:Stay:spawned", "2 spawned:Stay:trigger"}));
}

TEST_F(PhysicsTest, ReparentedMovedAndScaledCollidersAreFollowed) {
  GameObject& trigger = TriggerBox("trigger", {0, 0, 0}, {2, 2, 2}).GetGameObject();
  GameObject& body = Make("body", {10, 0, 0});
  body.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& loose = Make("loose", {0, 0, 0});
  loose.AddComponent<SphereCollider>();
  auto last = [&] { return events.empty() ? std::string() : events.back().who + ":" + events.back().what; };

  Frames(3);
  EXPECT_TRUE(events.empty()) << "static against static";
  loose.GetTransform().SetParent(&body.GetTransform());
  engine.Step(0.02f);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(last(), "body:Enter");           // the body's object hears its child collider's contacts
  body.GetTransform().Translate({5, 0, 0});  // the child goes with it
  engine.Step(0.02f);
  EXPECT_EQ(last(), "body:Exit");
  trigger.GetTransform().SetLocalScale({12, 1, 1});  // now reaches x = 12
  engine.Step(0.02f);
  EXPECT_EQ(last(), "body:Enter");
}

// A collider's body is found again when an object above it changes parent, not only its own
// object: a carrier (no body) taken up by a kinematic body brings its child collider along.
TEST_F(PhysicsTest, AColliderFollowsItsAncestorIntoAndOutOfABody) {
  TriggerBox("trigger", {0, 0, 0}, {2, 2, 2});
  GameObject& body = Make("body", {0, 0, 0});
  body.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& carrier = Make("carrier", {0, 0, 0});
  Make("feet", {0, 0, 0}, &carrier.GetTransform()).AddComponent<SphereCollider>();
  Frames(3);
  EXPECT_TRUE(EventsOf("body").empty()) << "static against static";

  carrier.GetTransform().SetParent(&body.GetTransform());
  engine.Step(0.02f);
  ASSERT_FALSE(EventsOf("body").empty());
  EXPECT_EQ(EventsOf("body").back().what, "Enter") << "the body's object hears its grandchild collider";
  carrier.GetTransform().SetParent(nullptr);
  engine.Step(0.02f);
  EXPECT_EQ(EventsOf("feet").back().what, "Exit") << "static again: the pair ends";
  engine.Step(0.02f);
  EXPECT_EQ(EventsOf("feet").back().what, "Exit") << "and stays ended";
}

// A trigger changed in place (its size or its trigger flag, its transform untouched) is searched
// again, though nothing near it moved: the standing body in reach enters and leaves.
TEST_F(PhysicsTest, ATriggerChangedInPlacePairsAnew) {
  BoxCollider& trigger = TriggerBox("trigger", {0, 0, 0}, {1, 1, 1});
  Mover({2, 0, 0}, true);
  Frames(3);
  EXPECT_TRUE(EventsOf("trigger").empty()) << "out of reach";
  trigger.SetSize({6, 1, 6});
  Frames(2);
  ASSERT_EQ(EventsOf("trigger").size(), 2u);
  EXPECT_EQ(EventsOf("trigger")[0].what, "Enter");
  EXPECT_EQ(EventsOf("trigger")[1].what, "Stay");
  trigger.SetTrigger(false);
  Frames(2);
  ASSERT_EQ(EventsOf("trigger").size(), 3u);
  EXPECT_EQ(EventsOf("trigger")[2].what, "Exit") << "two solids make no trigger pair";
}

// Pairs of colliders that stood still carry over from one step to the next unsearched. A collider
// moving again after standing, or a trigger moved past standing bodies, still enters and leaves
// in the step it does so, while the pairs of those still standing go on.
TEST_F(PhysicsTest, CollidersThatStoodStillEnterAndLeaveWhenTheyMoveAgain) {
  BoxCollider& trigger = TriggerBox("trigger", {0, 0, 0}, {2, 2, 2});  // x in [-1, 1]
  auto named = [&](const std::string& name, glm::vec3 pos) -> Transform& {
    GameObject& body = Mover(pos, true);
    body.SetName(name);
    body.GetTransform().GetChild(0)->GetGameObject().SetName(name + "-feet");
    return body.GetTransform();
  };
  Transform& a = named("a", {0, 0, 0});
  named("b", {0.5f, 0, 0});
  // What the trigger heard in one physics step, in the order it heard it.
  auto step = [&] {
    const size_t from = events.size();
    engine.Step(0.02f);
    std::vector<std::string> heard;
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].who == "trigger") heard.push_back(events[i].other + " " + events[i].what);
    return heard;
  };
  using Heard = std::vector<std::string>;
  for (int i = 0; i < 20; ++i) step();
  EXPECT_EQ(step(), (Heard{"a-feet Stay", "b-feet Stay"})) << "both stood inside for 20 steps";

  a.SetPosition({3, 0, 0});
  EXPECT_EQ(step(), (Heard{"a-feet Exit", "b-feet Stay"}));
  for (int i = 0; i < 20; ++i) step();
  EXPECT_EQ(step(), (Heard{"b-feet Stay"}));
  a.SetPosition({-0.2f, 0, 0});
  EXPECT_EQ(step(), (Heard{"a-feet Enter", "b-feet Stay"})) << "back in after standing outside";
  EXPECT_EQ(step(), (Heard{"a-feet Stay", "b-feet Stay"}));

  trigger.GetTransform().SetPosition({10, 0, 0});
  EXPECT_EQ(step(), (Heard{"a-feet Exit", "b-feet Exit"})) << "the trigger left the standing bodies";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(step().empty());
  trigger.GetTransform().SetPosition({1.2f, 0, 0});  // x in [0.2, 2.2]: b's feet only
  EXPECT_EQ(step(), (Heard{"b-feet Enter"}));
  EXPECT_EQ(step(), (Heard{"b-feet Stay"}));
}

// A walker's search for the triggers round it is kept while its box stays put, which small steps
// do: a trigger made, moved or taken away beside it since must still be met (or no longer met)
// when the walker steps into its place. The feet (radius 0.25 at x = 0) stop 0.05 short of the
// trigger's edge at x = 0.3, and a step of 0.08 takes them in.
TEST_F(PhysicsTest, AWalkerMeetsTriggersMadeMovedOrTakenAwayBesideIt) {
  const glm::vec3 beside{1.3f, 0, 0};  // a 2 m box: x in [0.3, 2.3]
  struct Case {
    const char* name;
    std::optional<glm::vec3> at;                       // where a trigger stands from the start
    std::function<void(GameObject*& trigger)> change;  // puts a trigger beside the walker, or takes it away
    bool enters;
  };
  const Case cases[] = {
      {"made", std::nullopt,
       [&](GameObject*& t) {
         t = &TriggerBox("trigger", beside, {2, 2, 2}).GetGameObject();
       },
       true},
      {"moved from afar", glm::vec3(20, 0, 0), [&](GameObject*& t) { t->GetTransform().SetPosition(beside); }, true},
      {"disabled", beside, [](GameObject*& t) { t->GetComponent<BoxCollider>()->SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* trigger = c.at ? &TriggerBox("trigger", *c.at, {2, 2, 2}).GetGameObject() : nullptr;
    GameObject& walker = Mover({0, 0, 0}, true);
    Frames(3);
    c.change(trigger);
    engine.Step(0.02f);
    EXPECT_TRUE(EventsOf("feet").empty()) << "just out of reach";
    walker.GetTransform().SetPosition({0.08f, 0, 0});
    engine.Step(0.02f);
    if (c.enters) {
      ASSERT_EQ(EventsOf("feet").size(), 1u);
      EXPECT_EQ(EventsOf("feet")[0].what, "Enter");
    } else {
      EXPECT_TRUE(EventsOf("feet").empty());
    }
    engine.Destroy(trigger);
    engine.Destroy(&walker);
    engine.Step(0);
    events.clear();
  }
}

// Each trigger callback a component leaves to the base class is skipped from then on; the others
// still come, so a component taking only Enter and Exit hears both through any number of Stays.
TEST_F(PhysicsTest, AComponentHearsTheTriggerCallsItTakesAndNoOthers) {
  struct Calls {
    std::vector<std::string> heard;
  } calls;
  struct EnterExit : Component {
    Calls* calls = nullptr;
    void OnTriggerEnter(Collider&) override { calls->heard.push_back("Enter"); }
    void OnTriggerExit(Collider&) override { calls->heard.push_back("Exit"); }
  };
  struct StayOnly : Component {
    Calls* calls = nullptr;
    void OnTriggerStay(Collider&) override { calls->heard.push_back("Stay"); }
  };
  TriggerBox("trigger", {0, 0, 0}, {2, 2, 2});
  GameObject& mover = Mover({5, 0, 0}, true);
  mover.AddComponent<EnterExit>().calls = &calls;
  auto step = [&](float x) {
    mover.GetTransform().SetPosition({x, 0, 0});
    engine.Step(0.02f);
  };
  for (int round = 0; round < 2; ++round) {
    step(0);
    step(0);
    step(0);
    step(5);
  }
  EXPECT_EQ(calls.heard, (std::vector<std::string>{"Enter", "Exit", "Enter", "Exit"}));

  calls.heard.clear();
  mover.AddComponent<StayOnly>().calls = &calls;
  step(0);
  step(0);
  step(5);
  EXPECT_EQ(calls.heard, (std::vector<std::string>{"Enter", "Stay", "Exit"}));
}

// ---- bodies -----------------------------------------------------------------------------

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // mass 2, amount 10, one 0.02 s step
  };
  for (const Case& c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                        Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject& go = engine.CreateGameObject("item");
    go.AddComponent<BoxCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(2);
    rb.AddForce({10, 5, 0}, c.mode);  // y is ignored
    engine.Step(0.02f);
    EXPECT_NEAR(rb.Velocity().x, c.expectedVx, 1e-4f);
    EXPECT_EQ(rb.Velocity().y, 0.0f);
    engine.Destroy(&go);
    engine.Step(0);
  }
}

TEST_F(PhysicsTest, TorqueAboutUpTurnsLikeAPositiveYaw) {
  GameObject& go = engine.CreateGameObject("item");
  go.AddComponent<BoxCollider>();
  auto& rb = go.AddComponent<Rigidbody>();
  rb.AddTorque({0, 10, 0}, ForceMode::VelocityChange);
  engine.Step(0.02f);
  EXPECT_EQ(go.GetTransform().Forward(), glm::vec3(0, 0, 1)) << "rotation is frozen by default";
  rb.SetFreezeRotation(false);
  rb.AddTorque({0, 10, 0}, ForceMode::VelocityChange);
  engine.Step(0.02f);
  // The result is near 10 and not 20, so the torque given while rotation was frozen was not saved
  // up. The factor is a drag of 0.05 over one step, giving 9.99.
  EXPECT_NEAR(rb.AngularVelocity().y, 10.0f * (1 - 0.05f * 0.02f), 0.01f);
  // 10 rad/s for 0.02 s turns the object by 0.2 rad, and sin(0.2) is about 0.199.
  EXPECT_GT(go.GetTransform().Forward().x, 0.1f);  // +z turned towards +x
  EXPECT_NEAR(go.GetTransform().Forward().y, 0.0f, 1e-5f);
}

// ---- shapes and queries -----------------------------------------------------------------

// A body turned by physics takes its solid shape round with it: after a quarter turn a long bar
// pushed against a wall meets it with its side, not with its end.
TEST_F(PhysicsTest, ABarTurnedByPhysicsMeetsAWallWithItsSide) {
  GameObject& wall = engine.CreateGameObject("wall");
  wall.GetTransform().SetPosition({3, 0, 0});
  wall.AddComponent<BoxCollider>().SetSize({1, 2, 10});  // x in [2.5, 3.5]
  GameObject& bar = engine.CreateGameObject("bar");
  auto& rb = bar.AddComponent<Rigidbody>();
  rb.SetFreezeRotation(false);
  bar.AddComponent<BoxCollider>().SetSize({4, 1, 0.2f});  // long in its own x
  bar.GetTransform().SetPosition({0, 0, 0});              // put there, as a spawn does
  engine.Step(0.02f);
  Frames(60, [&] { rb.SetAngularVelocity({0, 1.5708f, 0}); });  // a quarter turn a second
  rb.SetAngularVelocity({0, 0, 0});
  ASSERT_GT(std::abs(bar.GetTransform().Right().z), 0.99f) << "turned a quarter";
  Frames(60, [&] { rb.SetVelocity({5, 0, 0}); });
  const float x = bar.GetTransform().Position().x;
  EXPECT_GT(x, 2.2f) << "its side (0.1 from its middle) meets the wall at 2.5";
  EXPECT_LT(x, 2.5f);
}

TEST_F(PhysicsTest, BoundsFollowCenterRotationAndScale) {
  struct Case {
    const char* name;
    std::function<Collider&(GameObject&)> add;
    glm::vec3 scale;
    float yaw;
    glm::vec3 center, extents;  // object at (10, 0, 0)
  };
  const Case cases[] = {
      {"box turned 90 and stretched",
       [](GameObject& go) -> Collider& {
         auto& b = go.AddComponent<BoxCollider>();
         b.SetSize({2, 4, 6});
         b.SetCenter({1, 0, 0});
         return b;
       },
       {1, 1, 2},
       90,
       {10, 0, -1},
       {6, 2, 1}},
      {"sphere takes the largest scale",
       [](GameObject& go) -> Collider& { return go.AddComponent<SphereCollider>(); },
       {1, 3, 2},
       0,
       {10, 0, 0},
       {1.5f, 1.5f, 1.5f}},
      {"capsule never shorter than its diameter",
       [](GameObject& go) -> Collider& { return go.AddComponent<CapsuleCollider>(); },
       {2, 0.5f, 1},
       0,
       {10, 0, 0},
       {1, 1, 1}},
      {"capsule height",
       [](GameObject& go) -> Collider& { return go.AddComponent<CapsuleCollider>(); },
       {1, 2, 1},
       0,
       {10, 0, 0},
       {0.5f, 2, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& go = engine.CreateGameObject("shape");
    go.GetTransform().SetPosition({10, 0, 0});
    go.GetTransform().SetEulerAngles({0, c.yaw, 0});
    go.GetTransform().SetLocalScale(c.scale);
    Bounds b = c.add(go).Bounds();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.Center()[i], c.center[i], 1e-4f) << i;
      EXPECT_NEAR(b.Extents()[i], c.extents[i], 1e-4f) << i;
    }
    EXPECT_TRUE(b.Contains(b.Max()));
    EXPECT_FALSE(b.Contains(b.Max() + glm::vec3(0, 0.01f, 0)));
  }
}

TEST_F(PhysicsTest, AttachedRigidbodyIsTheNearestEnabledOne) {
  GameObject& root = engine.CreateGameObject("root");
  auto& rootBody = root.AddComponent<Rigidbody>();
  GameObject& mid = engine.CreateGameObject("mid", &root.GetTransform());
  auto& midBody = mid.AddComponent<Rigidbody>();
  GameObject& leaf = engine.CreateGameObject("leaf", &mid.GetTransform());
  auto& col = leaf.AddComponent<SphereCollider>();
  // The search goes up from the collider's object through its parents. It gives the new answer
  // straight after a body is disabled or the leaf is detached, without a step.
  EXPECT_EQ(col.AttachedRigidbody(), &midBody);
  midBody.SetEnabled(false);
  EXPECT_EQ(col.AttachedRigidbody(), &rootBody);
  leaf.GetTransform().SetParent(nullptr);
  EXPECT_EQ(col.AttachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersInIdOrder) {
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty()) << "no world yet";
  // Its centre is outside the query radius, but with radius 0.5 it reaches in to x = 0.7, so
  // touching is enough to be found.
  auto& near = Make("near", {1.2f, 5, 0}).AddComponent<SphereCollider>();  // height is ignored
  auto& zone = TriggerBox("zone", {0, 0, 0}, {1, 1, 1});
  Make("far", {3, 0, 0}).AddComponent<SphereCollider>();
  auto& off = Make("off", {0, 0, 0}).AddComponent<SphereCollider>();
  off.SetEnabled(false);
  // The box lies at the query's centre yet comes second, because it was created after the sphere:
  // results are not sorted by distance.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1), (std::vector<Collider*>{&near, &zone}));
  // The last argument set to false leaves triggers out.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, false), (std::vector<Collider*>{&near}));
  near.GetTransform().SetPosition({5, 0, 0});  // seen at once, without a physics step
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, false), (std::vector<Collider*>{}));
}

// Footprints clearly in or clearly apart are told without Box2D's distance search: a turned box
// must still be met along its length only, and circles by their radii, on either side of the edge.
TEST_F(PhysicsTest, OverlapSphereMeetsTurnedBoxesAndCirclesByTheirEdges) {
  auto& box = TriggerBox("box", {0, 0, 0}, {4, 1, 0.2f});  // long in its own x
  box.GetTransform().SetEulerAngles({0, 45, 0});           // its x along (1, 0, -1)
  Make("ball", {10, 0, 0}).AddComponent<SphereCollider>().SetRadius(1);
  struct Case {
    const char* name;
    glm::vec3 at;
    float radius;
    std::vector<std::string> met;
  };
  const float d = 1.5f / std::sqrt(2.0f);  // 1.5 m along a diagonal
  const Case cases[] = {
      {"along the box", {d, 0, -d}, 0.05f, {"box"}},
      {"across the box, far out", {d, 0, d}, 0.05f, {}},
      {"beyond the box's end", {2.2f / std::sqrt(2.0f), 0, -2.2f / std::sqrt(2.0f)}, 0.1f, {}},
      {"reaching the box's side", {0.15f, 0, 0.15f}, 0.15f, {"box"}},
      {"into the ball", {11.5f, 0, 0}, 0.6f, {"ball"}},
      {"short of the ball", {11.5f, 0, 0}, 0.4f, {}},
      {"round the ball", {10, 0, 0}, 3, {"ball"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> met;
    for (Collider* col : Physics::OverlapSphere(c.at, c.radius)) met.push_back(col->GetGameObject().GetName());
    EXPECT_EQ(met, c.met);
  }
}

// ---- content ----------------------------------------------------------------------------

TEST_F(PhysicsTest, LoadReadsEveryDesignerFieldByName) {
  GameObject& go = engine.CreateGameObject("loaded");
  go.SetActive(false);
  {
    auto& box = go.AddComponent<BoxCollider>();
    ASSERT_EQ(testsupport::LoadFields(box, R"({"_isTrigger": true, "_center": [1, 2, 3], "_size": [4, 5, 6]})"), "");
    EXPECT_TRUE(box.IsTrigger());
    EXPECT_EQ(box.Center(), glm::vec3(1, 2, 3));
    EXPECT_EQ(box.Size(), glm::vec3(4, 5, 6));
  }
  {
    auto& sphere = go.AddComponent<SphereCollider>();
    ASSERT_EQ(testsupport::LoadFields(sphere, R"({"_radius": 2})"), "");
    EXPECT_EQ(sphere.Radius(), 2.0f);
    EXPECT_FALSE(sphere.IsTrigger()) << "absent fields keep their defaults";
  }
  {
    auto& capsule = go.AddComponent<CapsuleCollider>();
    ASSERT_EQ(testsupport::LoadFields(capsule, R"({"_radius": 0.3, "_height": 1.5})"), "");
    EXPECT_EQ(capsule.Radius(), 0.3f);
    EXPECT_EQ(capsule.Height(), 1.5f);
  }
  {
    auto& rb = go.AddComponent<Rigidbody>();
    ASSERT_EQ(
        testsupport::LoadFields(rb, R"({"_mass": 3, "_isKinematic": true, "_drag": 0.5, "_freezeRotation": false})"),
        "");
    EXPECT_EQ(rb.Mass(), 3.0f);
    EXPECT_TRUE(rb.IsKinematic());
    EXPECT_EQ(rb.Drag(), 0.5f);
    EXPECT_FALSE(rb.FreezeRotation());
  }
}

}  // namespace

// A pile of dynamic bodies past what one step can solve does not reach Box2D (which would crash
// on its 32-bit buffers): the bodies stand still, reported once, until enough of them leave.
TEST_F(PhysicsTest, APileTooLargeToSolveStandsStillInsteadOfCrashing) {
  LogCapture log;
  std::vector<GameObject*> pile;
  // 1500 * 1499 / 2 = 1,124,250 pairs, just over the limit of 1,000,000. The offsets span 0.009
  // against a radius of 0.5, so every body overlaps every other.
  for (int i = 0; i < 1500; ++i) {  // about 1.1 million overlapping pairs
    GameObject& go = engine.CreateGameObject("body", nullptr);
    go.GetTransform().SetPosition({0.001f * static_cast<float>(i % 10), 0, 0});
    go.AddComponent<Rigidbody>();
    go.AddComponent<SphereCollider>().SetRadius(0.5f);
    pile.push_back(&go);
  }
  const glm::vec3 start = pile.back()->GetTransform().Position();
  Frames(10);
  // Exact equality is meant: while the pile is too large the bodies are not moved at all.
  EXPECT_EQ(pile.back()->GetTransform().Position(), start);
  // Ten frames run several steps over the limit, yet the error is logged once and not per step.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "more than 1000000 pairs of colliders overlap"));

  // Adding 50 on the left avoids an unsigned subtraction that would wrap for a short list. The
  // last 50 bodies stay active, leaving 50 * 49 / 2 = 1225 pairs, far below the limit.
  for (std::size_t i = 0; i + 50 < pile.size(); ++i) pile[i]->SetActive(false);
  Frames(10);
  EXPECT_NE(pile.back()->GetTransform().Position(), start) << "fifty bodies push each other apart";
  // Returning to normal solving logs no further error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
