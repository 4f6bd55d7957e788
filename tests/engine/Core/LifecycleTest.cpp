#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"

using namespace engine;

namespace {

// Tracers report through this pointer, so one can log its Awake before the test has had a chance
// to set anything on it.
std::vector<std::string>* g_trace = nullptr;

class Tracer : public Component {
 public:
  std::string tag = "t";
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  void Add(const char* what) {
    if (g_trace) g_trace->push_back(tag + ":" + what);
  }
};

// trace is declared before engine and so outlives it. TearDown clears the pointer before the
// engine member is destroyed, so callbacks from that destruction are not recorded.
struct LifecycleTest : ::testing::Test {
  std::vector<std::string> trace;
  Engine engine;
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
};

}  // namespace

TEST_F(LifecycleTest, CallbackOrderOverOneFrameAndDestroy) {
  GameObject& go = engine.CreateGameObject("a");
  go.AddComponent<Tracer>();
  engine.Step(0.02f);  // exactly one physics step
  engine.Destroy(&go);
  engine.Step(0.0f);
  std::vector<std::string> expected = {"t:Awake",      "t:OnEnable", "t:Start",      "t:FixedUpdate", "t:Update",
                                       "t:LateUpdate", "t:Update",   "t:LateUpdate", "t:OnDisable",   "t:OnDestroy"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  GameObject& parent = engine.CreateGameObject("p");
  parent.SetActive(false);
  GameObject& child = engine.CreateGameObject("c", &parent.GetTransform());
  child.AddComponent<Tracer>();
  engine.Step(1 / 60.0f);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.ActiveInHierarchy());
  // Activation wakes the child inside SetActive itself. Start is missing because no step has
  // followed yet.
  EXPECT_EQ(trace, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
  parent.SetActive(false);
  EXPECT_EQ(trace.back(), "t:OnDisable");
}

TEST_F(LifecycleTest, WakeBatchSetsEverythingBeforeAnyAwake) {
  Tracer* a;
  Tracer* b;
  {
    Engine::WakeBatch batch(engine);
    GameObject& go = engine.CreateGameObject("a");
    a = &go.AddComponent<Tracer>();
    b = &go.AddComponent<Tracer>();
    a->tag = std::string(1, 'a');
    b->tag = std::string(1, 'b');
    EXPECT_TRUE(trace.empty());
  }
  // The tags set after AddComponent already show in Awake. Each component gets its Awake and
  // OnEnable together before the next one wakes.
  EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedReferencesReadEmpty) {
  GameObject& go = engine.CreateGameObject("a");
  Tracer& t = go.AddComponent<Tracer>();
  Ref<Tracer> ref(&t);
  Ref<GameObject> goRef(&go);
  Ref<Transform> trRef(&go.GetTransform());
  // Read while the object is alive, to compare with the id the empty reference gives later.
  std::uint64_t id = ref.Id();
  engine.Destroy(&go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  engine.Step(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(trRef);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ref.Id(), id);  // still usable as a key
#ifndef NDEBUG
  // Dereferencing one is a bug, caught in debug builds.
  EXPECT_DEATH((void)ref->tag, "Ref dereferenced while empty");
  // A reference that was never set stops the program just like one whose target has gone.
  EXPECT_DEATH((void)*Ref<Tracer>(), "Ref dereferenced while empty");
#endif
}

TEST_F(LifecycleTest, DisablingComponentKeepsItsObjectActive) {
  GameObject& go = engine.CreateGameObject("a");
  Tracer& t = go.AddComponent<Tracer>();
  // Gets Start out of the way, so the trace below holds only what the switching causes.
  engine.Step(0.0f);
  trace.clear();
  t.SetEnabled(false);
  engine.Step(0.0f);
  t.SetEnabled(true);
  engine.Step(0.0f);
  // The step taken while disabled adds nothing, and enabling again does not repeat Awake or Start.
  EXPECT_EQ(trace, (std::vector<std::string>{"t:OnDisable", "t:OnEnable", "t:Update", "t:LateUpdate"}));
}

namespace {
class Runner : public Component {
 public:
  std::vector<std::string> log;
  Routine Child() {
    log.push_back("child-start");
    co_await NextFrame();
    log.push_back("child-end");
  }
  Routine Main() {
    log.push_back("start");
    co_await WaitSeconds(0.1f);
    log.push_back("after-wait");
    co_await Child();
    log.push_back("after-child");
  }
};
}  // namespace

TEST_F(LifecycleTest, RoutineWaitsAndNestedRoutine) {
  GameObject& go = engine.CreateGameObject("r");
  Runner& r = go.AddComponent<Runner>();
  RoutineHandle h = r.StartCoroutine(r.Main());
  // StartCoroutine runs the body at once, up to its first co_await.
  EXPECT_EQ(r.log, (std::vector<std::string>{"start"}));
  for (int i = 0; i < 5; ++i) engine.Step(1 / 60.0f);
  EXPECT_EQ(r.log.size(), 1u);  // 5 frames = 0.083 s
  engine.Step(1 / 60.0f);       // 0.1 s
  // The wait ends on the sixth step, and the child starts within the same resume.
  EXPECT_EQ(r.log, (std::vector<std::string>{"start", "after-wait", "child-start"}));
  engine.Step(1 / 60.0f);
  // "child-end" and "after-child" come in the same frame: the outer routine goes on as soon as the
  // child finishes.
  EXPECT_EQ(r.log.back(), "after-child");
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(LifecycleTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  GameObject& go = engine.CreateGameObject("r");
  Runner& r = go.AddComponent<Runner>();
  RoutineHandle h1 = r.StartCoroutine(r.Main());
  r.SetEnabled(false);
  EXPECT_TRUE(h1.IsRunning());
  go.SetActive(false);
  EXPECT_FALSE(h1.IsRunning());
  go.SetActive(true);
  // 20 frames are about 0.33 s, well past the 0.1 s wait. The log staying at "start" shows that
  // the routine was stopped for good, not paused until the object came back.
  for (int i = 0; i < 20; ++i) engine.Step(1 / 60.0f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"start"}));
  LogCapture capture;
  go.SetActive(false);
  EXPECT_FALSE(r.StartCoroutine(r.Main()).IsRunning());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "inactive"));

  Runner loose;  // on no object at all: refused the same way
  EXPECT_FALSE(loose.StartCoroutine(loose.Main()).IsRunning());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "on no game object"));
  // Not even the first line ran, unlike an accepted routine, which runs up to its first wait.
  EXPECT_TRUE(loose.log.empty());
}

namespace {
// Frame callbacks only where a class overrides them, at any depth of the hierarchy.
class Quiet : public Component {
 public:
  int focusCalls = 0;
  void OnApplicationFocus(bool) override { ++focusCalls; }
};
// Inherits the focus callback from Quiet and adds the frame callbacks one level further down.
class LoudChild : public Quiet {
 public:
  std::vector<std::string>* log = nullptr;
  bool spawn = false;
  void Update() override {
    log->push_back("update");
    // Clears the flag before adding, so only one component is spawned. Setting log after
    // AddComponent is early enough, because the new one has no Update until the next frame.
    if (std::exchange(spawn, false)) GetGameObject().AddComponent<LoudChild>().log = log;
  }
  void LateUpdate() override { log->push_back("late"); }
};
}  // namespace

TEST_F(LifecycleTest, FrameCallbacksReachEveryOverrideAndOnlyThose) {
  std::vector<std::string> log;
  GameObject& go = engine.CreateGameObject("a");
  Quiet& quiet = go.AddComponent<Quiet>();
  LoudChild& loud = go.AddComponent<LoudChild>();
  loud.log = &log;
  engine.Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late"}));

  // One added during an Update joins from the next frame; the quiet one still hears focus.
  log.clear();
  loud.spawn = true;
  engine.Step(0.02f);
  engine.Step(0.02f);
  // The first frame has one update and one late, the second has two of each, so the new component
  // also skips LateUpdate in the frame it was added.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "update", "update", "late", "late"}));
  engine.SetAppFocus(false);
  EXPECT_EQ(quiet.focusCalls, 1);

  // Off and on again: back on the frame lists it belongs to.
  log.clear();
  go.SetActive(false);
  go.SetActive(true);
  engine.Destroy(&quiet);
  engine.Step(0.02f);
  // Two of each, not four: switching off and on neither loses a component from the frame lists nor
  // enters it twice.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "late", "late"}));
}

namespace {
class Counted : public Component {
 public:
  int id = 0;
  std::vector<int>* order = nullptr;
  std::function<void()> during;  // run in its Update
  void Update() override {
    order->push_back(id);
    if (during) during();
  }
};
}  // namespace

// The frame walks skip what is off without looking at it, so what they reach must follow every
// change: a component turned off or on (by itself or its object), others destroyed and the lists
// closing up behind them, and a component turned on or off by another during the walk.
TEST_F(LifecycleTest, FrameWalksReachExactlyTheEnabledComponentsInOrder) {
  constexpr int kCount = 200;  // several words of the walk's bit sets
  std::vector<int> order;
  std::vector<Counted*> all;
  for (int i = 0; i < kCount; ++i) {
    Counted& c = engine.CreateGameObject("c").AddComponent<Counted>();
    c.id = i;
    c.order = &order;
    all.push_back(&c);
  }
  std::vector<bool> gone(kCount, false);
  auto on = [&](int i) { return !gone[i] && all[i]->IsActiveAndEnabled(); };
  auto expectOneFrame = [&](const char* what) {
    order.clear();
    engine.Step(1 / 60.0f);
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i)
      if (on(i)) expected.push_back(i);
    EXPECT_EQ(order, expected) << what;
  };
  expectOneFrame("all of them");

  for (int i = 0; i < kCount; i += 3) all[i]->SetEnabled(false);
  for (int i = 1; i < kCount; i += 5) all[i]->GetGameObject().SetActive(false);
  expectOneFrame("some turned off");

  // Destroyed at the end of this frame: the entries after them move down, across words.
  for (int i = 0; i < 130; ++i)
    if (i % 10 != 0) {
      engine.Destroy(&all[i]->GetGameObject());
      gone[i] = true;
    }
  engine.Step(1 / 60.0f);
  expectOneFrame("after the lists closed up");

  for (int i = 0; i < kCount; ++i)
    if (!gone[i]) {
      all[i]->SetEnabled(true);
      all[i]->GetGameObject().SetActive(true);
    }
  expectOneFrame("all on again");

  // During the walk, 140 turns 190 off and 150 back on (both after it: this frame counts them)
  // and 10 on (before it: from the next frame on).
  all[150]->SetEnabled(false);
  all[10]->SetEnabled(false);
  all[140]->during = [&] {
    all[190]->SetEnabled(false);
    all[150]->SetEnabled(true);
    all[10]->SetEnabled(true);
  };
  order.clear();
  engine.Step(1 / 60.0f);
  std::vector<int> expected;
  for (int i = 0; i < kCount; ++i)
    if (!gone[i] && i != 10 && i != 190) expected.push_back(i);
  EXPECT_EQ(order, expected) << "changed during the walk";
  all[140]->during = nullptr;
  expectOneFrame("the frame after");
}
