#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes what happens each frame and when its routine resumes, tagged with the frame number.
class Waiter : public Component {
 public:
  std::vector<std::string> log;
  bool ready = false;
  long long resumedAt = -1;  // frame of the last resume

  Routine EndOfFrameRoutine() {
    co_await EndOfFrame();
    Note("end of frame");
    co_await NextFrame();
    Note("next frame");
  }
  Routine UntilRoutine() {
    co_await WaitUntil([this] { return ready; });
    Note("ready");
  }
  template <class Wait>
  Routine WaitRoutine(Wait wait) {
    co_await wait;
    resumedAt = Engine::Current().Time().frameCount;
  }

  void Update() override { Note("update"); }
  void LateUpdate() override { Note("late"); }

 private:
  void Note(const char* what) { log.push_back(std::to_string(Engine::Current().Time().frameCount) + " " + what); }
};

struct RoutineTest : ::testing::Test {
  Engine engine;
  Waiter& waiter = engine.CreateGameObject("w").AddComponent<Waiter>();
  void Steps(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

}  // namespace

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  Steps(1);
  waiter.log.clear();
  waiter.StartCoroutine(waiter.EndOfFrameRoutine());
  Steps(2);
  EXPECT_EQ(waiter.log,
            (std::vector<std::string>{"2 update", "2 late", "2 end of frame", "3 update", "3 next frame", "3 late"}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedEachFrameAfterUpdateAndNeverResumesAtOnce) {
  waiter.ready = true;  // true already: still waits for the next frame
  waiter.StartCoroutine(waiter.UntilRoutine());
  EXPECT_TRUE(waiter.log.empty());
  Steps(1);
  EXPECT_EQ(waiter.log, (std::vector<std::string>{"1 update", "1 ready", "1 late"}));

  waiter.ready = false;
  waiter.log.clear();
  waiter.StartCoroutine(waiter.UntilRoutine());
  Steps(3);
  waiter.ready = true;
  Steps(1);
  EXPECT_EQ(std::count(waiter.log.begin(), waiter.log.end(), "5 ready"), 1);  // in the frame it held, not before
  EXPECT_EQ(waiter.log.size(), 3u * 2 + 3);
}

// Game-time waits follow the time scale and the per-frame cap; real-time waits follow neither.
TEST_F(RoutineTest, GameAndRealWaitsUnderTimeScaleAndTheFrameCap) {
  struct Case {
    const char* name;
    float timeScale;
    float frame;  // real seconds per frame
    bool real;    // WaitRealSeconds (else WaitSeconds)
    float seconds;
    long long resumes;  // frame it resumes in (started in frame 0)
  };
  const Case cases[] = {
      {"game, scale 1", 1, 0.1f, false, 0.5f, 5},       {"game, half speed", 0.5f, 0.1f, false, 0.5f, 10},
      {"real, half speed", 0.5f, 0.1f, true, 0.5f, 5},  {"real, paused", 0, 0.1f, true, 0.5f, 5},
      {"game, capped frames", 1, 1.0f, false, 1.0f, 3},  // each 1 s frame counts 1/3 s of game time
      {"real, capped frames", 1, 1.0f, true, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    Waiter& w = e.CreateGameObject("w").AddComponent<Waiter>();
    Time::SetTimeScale(c.timeScale);
    if (c.real)
      w.StartCoroutine(w.WaitRoutine(WaitRealSeconds(c.seconds)));
    else
      w.StartCoroutine(w.WaitRoutine(WaitSeconds(c.seconds)));
    for (int i = 0; i < 20 && w.resumedAt < 0; ++i) e.Step(c.frame);
    EXPECT_EQ(w.resumedAt, c.resumes);
  }
}

TEST_F(RoutineTest, TheFrameCapLimitsGameTimeAndPhysicsSteps) {
  int fixedSteps = 0;
  struct Physics : Component {
    int* steps = nullptr;
    void FixedUpdate() override { ++*steps; }
  };
  engine.CreateGameObject("p").AddComponent<Physics>().steps = &fixedSteps;
  engine.Step(0);  // Start
  engine.Step(5.0f);
  EXPECT_NEAR(Time::DeltaTime(), engine.Time().maximumDeltaTime, 1e-6f);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 5.0f, 1e-6f);
  EXPECT_EQ(fixedSteps, 16);  // 1/3 s of 0.02 s steps, not 250
}

TEST_F(RoutineTest, DelayedDestroyWaitsForGameTimeThenGoesAtTheEndOfThatFrame) {
  GameObject& obj = engine.CreateGameObject("doomed");
  Ref<GameObject> ref(&obj);
  Component& part = engine.CreateGameObject("keeps").AddComponent<Waiter>();
  Ref<Component> partRef(&part);
  Time::SetTimeScale(0.5f);
  engine.Destroy(&obj, 0.25f);   // 0.5 s of real time at half speed
  engine.Destroy(&part, 0.25f);  // a component alone: its object stays
  Steps(29);
  EXPECT_TRUE(ref);
  EXPECT_FALSE(obj.IsDestroyRequested());
  Steps(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(partRef);
  EXPECT_EQ(engine.ObjectCount(), 2u);  // "w" and "keeps"

  // A target destroyed before its time comes is simply forgotten.
  GameObject& early = engine.CreateGameObject("early");
  engine.Destroy(&early, 1.0f);
  engine.Destroy(&early);
  Steps(200);
  EXPECT_EQ(engine.ObjectCount(), 2u);
}
