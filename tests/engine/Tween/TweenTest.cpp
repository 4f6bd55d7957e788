/*
 * Steps a real engine in sixtieths of a second and checks where tweens and sequences leave their
 * targets, which callbacks ran and in what order. Most tests share a fixture with one object, its
 * transform and a list of marks; they make tweens through the shortcuts, run an exact number of
 * frames, then compare. Exact comparison is used where a tween must land on its end value, a
 * tolerance where it is under way. Tweens advance inside the engine's step, after component
 * updates and routines, so several tests turn on which frame a change first shows in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Tween/TweenSystem.h"

using namespace engine;

namespace {

// Sixty frames make one second, so a 0.5 s tween should need 30 steps. The frame counts in the
// tests below are worked out from this.
constexpr float kFrame = 1.0f / 60.0f;

// The references are bound in declaration order: the engine must come first, then the object, then
// its transform. Moving a member up would read one that is not built yet.
struct TweenFixture : ::testing::Test {
  Engine engine;
  GameObject& go = engine.CreateGameObject("mover");
  Transform& tr = go.GetTransform();
  std::vector<std::string> trace;

  // Updates, routines and tweens run only inside these steps, so nothing moves between two calls
  // unless a test calls a tween directly.
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
  // The callback copies the text but keeps a pointer to the fixture, so it may outlive the
  // argument but not the test.
  std::function<void()> Mark(std::string what) {
    return [this, what] { trace.push_back(what); };
  }
};

// Makes a tween from its own Update, as game code does.
class Starter : public Component {
 public:
  std::function<void()> make;
  void Update() override {
    // The function is taken out of `make` before it is called, so it runs in one Update only. The
    // check is needed because calling an empty std::function throws.
    if (make) std::exchange(make, nullptr)();
  }
};

// Keeps the number of the frame in which its routine went on; -1 means it is still waiting.
class Waiter : public Component {
 public:
  Tween tween;
  long long resumedFrame = -1;
  // The tween is read when the routine's body runs, so it must be assigned before the routine is
  // started.
  Routine Wait() {
    co_await WaitForCompletion(tween);
    resumedFrame = Time::FrameCount();
  }
};

}  // namespace

// ---- easing ----

TEST(TweenEase, EveryCurveEndsExactlyAtZeroAndOne) {
  const auto names = EnumNames(Ease{});
  // InOutBounce is the last curve and values count from zero, so this ties the name list to the
  // enum and makes each cast in the loop valid. A curve added behind it needs this line changed.
  ASSERT_EQ(names.size(), static_cast<std::size_t>(Ease::InOutBounce) + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto e = static_cast<Ease>(i);
    // Exact, not near: a curve that ended at 0.9999 would leave a tween just short of its target.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << names[i];
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << names[i];
  }
  EXPECT_EQ(names[static_cast<int>(Ease::OutBack)], "OutBack");
}

// The expected values follow from the usual formulas. InOutQuad at 0.25 is 2 · 0.25² = 0.125;
// InBack at 0.5 is 2.70158 · 0.125 − 1.70158 · 0.25 = −0.0876975, below zero because the curve
// first pulls back.
TEST(TweenEase, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InOutExpo, 0.5f, 0.5f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::InOutBack, 0.5f, 0.5f}, {Ease::InSine, 0.5f, 0.29289322f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EnumNames(c.ease)[static_cast<int>(c.ease)];
  // Back overshoots past the end on its way.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

// ---- timing ----

TEST_F(TweenFixture, MoveReachesItsExactEndAfterItsDuration) {
  const glm::vec3 end(1.3f, -2.7f, 0.1f);
  int completes = 0;
  Tween t = DoMove(tr, end, 1.0f).OnComplete([&] { ++completes; });
  Frames(30);
  // Default ease OutQuad: three quarters of the way at half time.
  EXPECT_NEAR(tr.Position().x, 0.75f * end.x, 1e-4f);
  // Frame 59 of 60: still playing and not yet at the end. The single frame after it must land
  // exactly and complete.
  Frames(29);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_NE(tr.Position(), end);
  Frames(1);
  EXPECT_EQ(tr.Position(), end);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());  // auto-killed
  // Further frames must not report completion a second time.
  Frames(10);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, TweenMadeDuringAFrameFirstMovesInTheNext) {
  Tween t;
  go.AddComponent<Starter>().make = [&] { t = DoMoveX(tr, 6, 0.5f).SetEase(Ease::Linear); };
  Frames(1);  // made in this frame's Update
  ASSERT_TRUE(t.IsActive());
  EXPECT_EQ(tr.Position().x, 0);
  // The tween sits out the frame it was made in, so frames 2 to 30 give it 29 of its 30 steps and
  // frame 31 lands it on 6.
  Frames(29);
  EXPECT_TRUE(t.IsPlaying());
  Frames(1);
  EXPECT_EQ(tr.Position().x, 6);
  EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenFixture, DelayWaitsThenCapturesTheStartValue) {
  Tween t = DoMoveX(tr, 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart(Mark("start"));
  Frames(29);
  EXPECT_TRUE(trace.empty());
  // Elapsed time leaves the delay out: 29 frames have passed and it still reads zero.
  EXPECT_EQ(t.Elapsed(), 0);
  tr.SetPosition({4, 0, 0});  // moved while the tween waits: it starts from here
  // One frame uses up the delay, then 15 of the 30 moving frames pass: 4 + (10 − 4) · 0.5 = 7. A
  // start value captured when the tween was made would give 5.
  Frames(1 + 15);
  EXPECT_EQ(trace, std::vector<std::string>{"start"});
  EXPECT_NEAR(tr.Position().x, 7, 1e-3f);
  Frames(15);
  EXPECT_EQ(tr.Position().x, 10);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, GameTimeStopsAtTimeScaleZeroButRealTimeGoesOn) {
  GameObject& other = engine.CreateGameObject("other");
  Tween game = DoMoveX(tr, 5, 0.5f);
  Tween real = DoMoveX(other.GetTransform(), 5, 0.5f).SetUpdate(true);
  bool called = false;
  DelayedCall(0.25f, [&] { called = true; });  // real time by default
  // Set after the tweens are made, so the scale has to take effect on tweens that already exist.
  engine.Time().timeScale = 0;
  Frames(60);
  EXPECT_EQ(tr.Position().x, 0);
  // A tween held by the time scale is not paused: it still counts as playing, though it does not
  // advance.
  EXPECT_TRUE(game.IsPlaying());
  EXPECT_EQ(other.GetTransform().Position().x, 5);
  EXPECT_TRUE(real.IsComplete());
  EXPECT_TRUE(called);
}

// ---- control ----

TEST_F(TweenFixture, KillLeavesTheValueOrJumpsToTheEnd) {
  struct Case {
    bool complete;
    float x;
    std::vector<std::string> trace;
  } cases[] = {
      {false, 5, {"kill"}}, {true, 10, {"update", "complete", "kill"}},  // the jump to the end is an update too
  };
  for (const Case& c : cases) {
    tr.SetPosition({0, 0, 0});
    Tween t = DoMoveX(tr, 10, 1).SetEase(Ease::Linear);
    Frames(30);
    // The callbacks are added after the first 30 frames, so the updates of those frames leave no
    // marks and the trace holds only what Kill causes.
    t.OnUpdate(Mark("update")).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    trace.clear();
    t.Kill(c.complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.IsComplete(), c.complete);
    EXPECT_NEAR(tr.Position().x, c.x, 1e-4f) << c.complete;
    // Another second of frames shows that a killed tween writes no more values and calls nothing.
    Frames(60);
    EXPECT_NEAR(tr.Position().x, c.x, 1e-4f) << c.complete;
    EXPECT_EQ(trace, c.trace) << c.complete;
  }
}

TEST_F(TweenFixture, RestartGotoAndPauseWithAutoKillOff) {
  int completes = 0;
  // With auto-kill off, the finished tween stays active, which is what lets Restart and Goto bring
  // it back below.
  Tween t = DoMoveX(tr, 8, 1).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  Frames(60);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  EXPECT_EQ(tr.Position().x, 0);
  Frames(60);
  EXPECT_EQ(tr.Position().x, 8);
  EXPECT_EQ(completes, 2);

  t.Goto(0.25f);  // paused there
  // A quarter of the way to 8 is 2. The 30 frames that follow must not change it, since Goto
  // leaves the tween paused.
  EXPECT_FLOAT_EQ(tr.Position().x, 2);
  EXPECT_FALSE(t.IsComplete());
  Frames(30);
  EXPECT_FLOAT_EQ(tr.Position().x, 2);
  t.Play();
  // Only the remaining 0.75 s is needed, so 45 frames. Going back cleared the completed state, and
  // reaching the end again counts a third completion.
  Frames(45);
  EXPECT_EQ(tr.Position().x, 8);
  EXPECT_EQ(completes, 3);
}

TEST_F(TweenFixture, LoopTypesEndWhereTheyShould) {
  struct Case {
    LoopType type;
    float atOneLoop, atEnd;
  } cases[] = {
      {LoopType::Restart, 10, 10},
      {LoopType::Yoyo, 10, 0},
      {LoopType::Incremental, 10, 20},
  };
  for (const Case& c : cases) {
    tr.SetPosition({0, 0, 0});
    int steps = 0;
    Tween t = DoMoveX(tr, 10, 0.5f).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    Frames(30);
    // Exactly on the loop boundary the value is the end of the finished loop, not the start of the
    // next: Restart shows 10 here, not 0.
    EXPECT_NEAR(tr.Position().x, c.atOneLoop, 1e-4f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(t.CompletedLoops(), 1);
    Frames(30);
    // After the second loop, Yoyo has come back to 0, while Incremental started its second loop at
    // 10 and added another 10.
    EXPECT_EQ(tr.Position().x, c.atEnd);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenFixture, InfiniteLoopRunsUntilKilled) {
  Tween t = DoScale(tr, 1.5f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
  // One minute is 200 passes of 0.3 s, enough for a drift out of the 1 to 1.5 range to show.
  Frames(60 * 60);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_GE(tr.LocalScale().x, 1.0f);
  EXPECT_LE(tr.LocalScale().x, 1.5f);
  t.Complete();  // an endless tween cannot complete
  EXPECT_TRUE(t.IsPlaying());
  t.Kill();
  const glm::vec3 left = tr.LocalScale();
  // One pass is 18 frames and a full there-and-back is 36, so a tween still running could not be
  // back at the same scale after 20.
  Frames(20);
  EXPECT_EQ(tr.LocalScale(), left);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, CallbacksMayKillAndMakeTweensDuringTheUpdate) {
  GameObject& b = engine.CreateGameObject("b");
  GameObject& c = engine.CreateGameObject("c");
  Tween later;
  Tween made;
  // This tween lasts a single frame, so its callback runs in the middle of the first frame's tween
  // update, while the system is still going through its tweens.
  DoMoveX(tr, 1, kFrame).OnComplete([&] {
    later.Kill();  // updated after this one in the same frame: must not move
    // Made during the update, so it waits for the next frame like one made in a component's
    // Update.
    made = DoMoveX(c.GetTransform(), 10, 1);
  });
  later = DoMoveX(b.GetTransform(), 10, 1);
  Frames(1);
  EXPECT_EQ(b.GetTransform().Position().x, 0);
  EXPECT_FALSE(later.IsActive());
  ASSERT_TRUE(made.IsActive());
  EXPECT_EQ(c.GetTransform().Position().x, 0);
  Frames(1);
  EXPECT_GT(c.GetTransform().Position().x, 0);
}

// ---- targets ----

TEST_F(TweenFixture, DestroyedTargetStopsSilently) {
  int calls = 0;
  auto count = [&] { ++calls; };
  // One counter serves update, complete and kill alike, since none of them may run once the target
  // is gone.
  Tween t = DoMove(tr, {5, 0, 0}, 1).OnUpdate(count).OnComplete(count).OnKill(count);
  Sequence s = MakeSequence();
  s.Append(DoScale(tr, 2, 1)).AppendCallback(count).OnComplete(count).OnKill(count);
  Frames(10);
  // The updates of the first ten frames were counted properly and are dropped here. The count is
  // cleared again after the frame of destruction, in which the object still exists for a while.
  calls = 0;
  engine.Destroy(&go);
  Frames(1);  // the object goes at the end of this frame
  calls = 0;
  // Longer than the one second both would have lasted, so a late completion would be caught too.
  Frames(90);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(t.IsComplete());
}

TEST_F(TweenFixture, KillTweensOfKillsOnlyThatTarget) {
  GameObject& other = engine.CreateGameObject("other");
  Tween a = DoMoveX(tr, 5, 1);
  Tween b = DoScale(tr, 2, 1);
  Tween c = DoMoveX(other.GetTransform(), 5, 1);
  float value = 0;
  Tween d = To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1, &go);
  Frames(30);
  // Both tweens on the transform are counted, and `true` takes them to their end values, though
  // they were only half way.
  EXPECT_EQ(KillTweensOf(&tr, true), 2);
  EXPECT_EQ(tr.Position().x, 5);
  EXPECT_EQ(tr.LocalScale(), glm::vec3(2));
  EXPECT_FALSE(a.IsActive());
  EXPECT_TRUE(c.IsActive());
  EXPECT_TRUE(d.IsActive());  // its target is the object, not the transform
  EXPECT_EQ(KillTweensOf(&go), 1);
  EXPECT_FALSE(d.IsActive());
}

TEST_F(TweenFixture, FinishedTweenHoldingItsOwnHandleIsFreed) {
  // Weak pointers watch the shared states without keeping them alive.
  std::weak_ptr<detail::TweenCore> state, sequenceState;
  {
    Tween t = DoMoveX(tr, 1, 0.1f);
    // The callback holds a handle to its own tween, so state, callback and handle form a ring that
    // reference counting alone would never free. The state can only go if a finished tween lets go
    // of its callbacks.
    t.OnComplete([t] { EXPECT_TRUE(t.IsComplete()); });
    Sequence s = MakeSequence();
    s.Append(DoScale(tr, 2, 0.1f)).OnKill([s] {});
    state = t.Core();
    sequenceState = s.Core();
  }
  // The handles of the inner scope are gone, and ten frames outlast the six that both need.
  Frames(10);
  EXPECT_TRUE(state.expired());
  EXPECT_TRUE(sequenceState.expired());
}

// ---- sequences ----

namespace {
// x: 0 →(1 s) 5 →(1 s) 8, a scale joined with the second move, callbacks between and at the end.
Sequence BuildChain(Transform& tr, std::vector<std::string>& trace) {
  // Each mark copies its text but refers to the caller's trace, so the trace must outlive the
  // sequence.
  auto mark = [&trace](std::string w) { return [&trace, w] { trace.push_back(w); }; };
  Sequence s = MakeSequence();
  s.Append(DoMoveX(tr, 5, 1).SetEase(Ease::Linear).OnStart(mark("first")))
      .AppendCallback(mark("middle"))
      .Append(DoMoveX(tr, 8, 1).SetEase(Ease::Linear).OnStart(mark("second")))
      .Join(DoScale(tr, 3, 0.5f).SetEase(Ease::Linear))
      .AppendCallback(mark("end"))
      .OnComplete(mark("complete"));
  return s;
}
}  // namespace

TEST_F(TweenFixture, SequenceChainsStartValuesAndOrdersCallbacks) {
  Sequence s = BuildChain(tr, trace);
  // The joined scale runs from 1 to 1.5 s, inside the second move, so it does not lengthen the
  // sequence.
  EXPECT_EQ(s.Duration(), 2);
  Frames(30);
  EXPECT_NEAR(tr.Position().x, 2.5f, 1e-4f);
  EXPECT_EQ(tr.LocalScale().x, 1);  // joined with the second move: not started yet
  // A quarter second into the second move: x is 5 + 3 · 0.25 = 5.75, and the scale, half way
  // through its 0.5 s, is 1 + 2 · 0.5 = 2.
  Frames(45);                       // t = 1.25
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "middle", "second"}));
  EXPECT_NEAR(tr.Position().x, 5.75f, 1e-4f);  // from 5, where the first move left it
  EXPECT_NEAR(tr.LocalScale().x, 2, 1e-4f);
  Frames(45);
  EXPECT_EQ(tr.Position().x, 8);
  EXPECT_EQ(tr.LocalScale().x, 3);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "middle", "second", "end", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, SequenceJumpedOverInOneStepKeepsItsOrder) {
  struct Case {
    const char* how;
    std::function<void(Sequence&)> drive;
    std::vector<std::string> trace;
  } cases[] = {
      {"one long real-time frame",
       [&](Sequence& s) {
         s.SetUpdate(true);
         // A single step of 5 s passes the whole 2 s sequence, yet the children must still start
         // in order and the callbacks fall between them.
         engine.Step(5);
       },
       {"first", "middle", "second", "end", "complete"}},
      {"Complete with callbacks",
       [](Sequence& s) { s.Complete(true); },
       {"first", "middle", "second", "end", "complete"}},
      {"Complete", [](Sequence& s) { s.Complete(); }, {"first", "second", "complete"}},
  };
  for (const Case& c : cases) {
    trace.clear();
    tr.SetPosition({0, 0, 0});
    tr.SetLocalScale(glm::vec3(1));
    Sequence s = BuildChain(tr, trace);
    // The sequence has not run a frame yet, so each way of driving it starts from time zero. Plain
    // Complete leaves out the appended callbacks but still reports the starts and the completion.
    c.drive(s);
    EXPECT_EQ(tr.Position().x, 8) << c.how;
    EXPECT_EQ(tr.LocalScale().x, 3) << c.how;
    EXPECT_EQ(trace, c.trace) << c.how;
    EXPECT_FALSE(s.IsActive()) << c.how;
  }
}

TEST_F(TweenFixture, SequenceYoyoAndRestartLoops) {
  Sequence s = MakeSequence();
  s.Append(DoMoveX(tr, 4, 0.5f).SetEase(Ease::Linear)).Append(DoMoveX(tr, 6, 0.5f).SetEase(Ease::Linear));
  s.SetLoops(3, LoopType::Yoyo);
  Frames(60);
  EXPECT_EQ(tr.Position().x, 6);
  Frames(45);  // half way back through the first move
  EXPECT_NEAR(tr.Position().x, 2, 1e-3f);
  // 15 frames finish the way back to 0 and 60 play the third loop forward to 6, making 180 frames
  // for three loops.
  Frames(75);
  EXPECT_EQ(tr.Position().x, 6);
  EXPECT_FALSE(s.IsActive());

  tr.SetPosition({0, 0, 0});
  Sequence r = MakeSequence();
  r.Append(DoMoveX(tr, 4, 0.5f).SetEase(Ease::Linear)).Append(DoMoveX(tr, 6, 0.5f).SetEase(Ease::Linear));
  r.SetLoops(2);
  // 0.25 s into the second loop's first move is half way from 0 to 4. Had the start been captured
  // anew at 6, x would be 5.
  Frames(60 + 15);  // the second loop starts over from the captured start
  EXPECT_NEAR(tr.Position().x, 2, 1e-3f);
}

TEST_F(TweenFixture, SequenceInsertPrependAndIntervals) {
  Sequence s = MakeSequence();
  // The x move begins at 0; the prepended interval pushes it to 0.5 and the prepended y move to 1.
  // Insert places z at a fixed time and shifts nothing, so the order of these calls decides the
  // slots.
  s.Append(DoMoveX(tr, 2, 1).SetEase(Ease::Linear))
      .PrependInterval(0.5f)
      .Prepend(DoMoveY(tr, 1, 0.5f))
      .Insert(0, DoMoveZ(tr, 3, 0.25f))
      .AppendInterval(0.5f)
      .InsertCallback(0.9f, Mark("at 0.9"));
  EXPECT_EQ(s.Duration(), 2.5f);
  // Slots: y [0, 0.5], z [0, 0.25], gap, x [1, 2], gap to 2.5; a call at 0.9.
  Frames(30);
  EXPECT_EQ(tr.Position(), glm::vec3(0, 1, 3));
  Frames(30);
  EXPECT_NEAR(tr.Position().x, 0, 1e-3f);
  EXPECT_EQ(trace, std::vector<std::string>{"at 0.9"});
  Frames(30);
  EXPECT_NEAR(tr.Position().x, 1, 1e-3f);
  Frames(30);
  EXPECT_EQ(tr.Position().x, 2);
  EXPECT_TRUE(s.IsPlaying());  // the closing interval
  Frames(30);
  EXPECT_EQ(tr.Position().x, 2);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, SequenceRefusesWhatItCannotDrive) {
  LogCapture log;
  Tween running = DoMoveX(tr, 5, 1);
  // Two frames put the tween under way, which is why the sequence refuses it and leaves it to run
  // by itself.
  Frames(2);
  Sequence s = MakeSequence();
  s.Append(running);
  EXPECT_FALSE(running.IsNested());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already started"));

  Tween nested = DoScale(tr, 2, 1);
  s.Append(nested);
  // The call is ignored with a warning; the nested tween ends only with its sequence, as the last
  // lines show.
  nested.Kill();  // the sequence owns it
  EXPECT_TRUE(nested.IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "nested in a sequence"));

  Frames(1);
  s.AppendCallback([] {});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already started"));
  s.Kill();
  EXPECT_FALSE(nested.IsActive());
}

// ---- shapes ----

TEST_F(TweenFixture, JumpArcsAboveTheLineAndLandsExactly) {
  const glm::vec3 end(4, 1, -2);
  // Two jumps of height 2 in 1 s, so each takes 0.5 s and peaks after 0.25 s. There the straight
  // line has y = 0.25, and the arc adds 2.
  DoJump(tr, end, 2, 2, 1).SetEase(Ease::Linear);
  Frames(15);  // top of the first of two jumps
  EXPECT_NEAR(tr.Position().x, 1, 1e-3f);
  EXPECT_NEAR(tr.Position().y, 0.25f + 2, 1e-3f);
  Frames(15);  // between the jumps: on the line
  EXPECT_NEAR(tr.Position().y, 0.5f, 1e-3f);
  Frames(30);
  EXPECT_EQ(tr.Position(), end);
}

// A child under a moved, turned and scaled parent: the world shortcuts end on world values, the
// local ones on values in the parent's frame, and a punch swings along the parent's axes.
TEST_F(TweenFixture, WorldAndLocalShortcutsEndInTheirOwnFrame) {
  // With an offset, a quarter turn and a scale of 2, the same numbers mean different places in
  // world and parent space, so a shortcut that used the wrong frame would miss its end.
  Transform& parent = engine.CreateGameObject("holder").GetTransform();
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(quat::Euler({0, 90, 0}));
  parent.SetLocalScale(glm::vec3(2));
  tr.SetParent(&parent, false);
  const glm::vec3 p(1, 2, 3), euler(0, 30, 0);
  const glm::quat q = quat::Euler(euler);
  auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; };
  auto turned = [](const glm::quat& a, const glm::quat& b) { return quat::Angle(a, b) < 1e-2f; };
  struct Case {
    const char* name;
    std::function<void()> start;
    std::function<bool()> ended;
  };
  const Case cases[] = {
      {"DoMove", [&] { DoMove(tr, p, 0.5f); }, [&] { return near(tr.Position(), p); }},
      {"DoLocalMove", [&] { DoLocalMove(tr, p, 0.5f); }, [&] { return near(tr.LocalPosition(), p); }},
      {"DoMoveY", [&] { DoMoveY(tr, 5, 0.5f); }, [&] { return std::abs(tr.Position().y - 5) < 1e-4f; }},
      {"DoLocalMoveZ", [&] { DoLocalMoveZ(tr, 5, 0.5f); }, [&] { return std::abs(tr.LocalPosition().z - 5) < 1e-4f; }},
      {"DoJump", [&] { DoJump(tr, p, 1, 1, 0.5f); }, [&] { return near(tr.Position(), p); }},
      {"DoLocalJump", [&] { DoLocalJump(tr, p, 1, 1, 0.5f); }, [&] { return near(tr.LocalPosition(), p); }},
      {"DoRotate", [&] { DoRotate(tr, euler, 0.5f); }, [&] { return turned(tr.Rotation(), q); }},
      {"DoLocalRotate", [&] { DoLocalRotate(tr, euler, 0.5f); }, [&] { return turned(tr.LocalRotation(), q); }},
      {"DoRotateQuaternion", [&] { DoRotateQuaternion(tr, q, 0.5f); }, [&] { return turned(tr.Rotation(), q); }},
      {"DoLocalRotateQuaternion", [&] { DoLocalRotateQuaternion(tr, q, 0.5f); },
       [&] { return turned(tr.LocalRotation(), q); }},
      {"DoScale", [&] { DoScale(tr, 3.0f, 0.5f); }, [&] { return near(tr.LocalScale(), glm::vec3(3)); }},
  };
  for (const Case& c : cases) {
    // The child is put back before each case, so that no shortcut starts where the one before it
    // ended.
    tr.SetLocalPosition(glm::vec3(0));
    tr.SetLocalRotation(glm::quat(1, 0, 0, 0));
    tr.SetLocalScale(glm::vec3(1));
    c.start();
    // One frame more than the 30 that 0.5 s needs, so the tween is surely finished.
    Frames(31);
    EXPECT_TRUE(c.ended()) << c.name;
  }

  tr.SetLocalPosition(glm::vec3(0));
  DoPunchPosition(tr, {1, 0, 0}, 1, 1);
  Frames(15);
  EXPECT_GT(std::abs(tr.LocalPosition().x), 0.1f);
  // A punch along the world's x axis would show up on local z, because the parent is turned by 90
  // degrees.
  EXPECT_LT(std::abs(tr.LocalPosition().z), 1e-4f);
}

TEST_F(TweenFixture, RotateTakesTheShortestWayUnlessAskedNotTo) {
  struct Case {
    RotateMode mode;
    // A yaw of 270 equals −90, so the short way is at −45 half way, while the long way is at 135.
    // Both finish at the same rotation.
    float midYaw;
  } cases[] = {{RotateMode::Fast, -45}, {RotateMode::FastBeyond360, 135}};
  for (const Case& c : cases) {
    tr.SetRotation(glm::quat(1, 0, 0, 0));
    DoRotate(tr, {0, 270, 0}, 1, c.mode).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_LT(quat::Angle(tr.Rotation(), quat::Euler({0, c.midYaw, 0})), 0.05f) << c.midYaw;
    Frames(30);
    EXPECT_LT(quat::Angle(tr.Rotation(), quat::Euler({0, 270, 0})), 1e-3f);
  }
}

TEST_F(TweenFixture, PunchSwingsAndSettlesBackExactly) {
  tr.SetLocalScale(glm::vec3(1));
  DoPunchScale(tr, glm::vec3(0.5f), 0.5f, 6, 1);
  float low = 1, high = 1;
  // Stops one frame short of the 0.5 s end and keeps the extremes, since the swing must go well
  // above and below the resting scale.
  for (int i = 0; i < 29; ++i) {
    engine.Step(kFrame);
    low = std::min(low, tr.LocalScale().x);
    high = std::max(high, tr.LocalScale().x);
  }
  EXPECT_GT(high, 1.2f);
  EXPECT_LT(low, 0.9f);
  Frames(1);
  EXPECT_EQ(tr.LocalScale(), glm::vec3(1));
}

TEST_F(TweenFixture, GenericToRelativeAndVirtualValues) {
  int coins = 10;
  Color color = Color::Black();
  float seen = -1;
  To([&] { return coins; }, [&](int v) { coins = v; }, 13, 1).SetEase(Ease::Linear);
  To([&] { return color; }, [&](Color c) { color = c; }, Color::White(), 1);
  DoVirtualFloat(2, 4, 1, [&](float v) { seen = v; }).SetEase(Ease::Linear);
  tr.SetPosition({1, 0, 0});
  // Relative makes the 2 a distance: from 1 the move ends at 3.
  DoMoveX(tr, 2, 1).SetRelative();
  Frames(30);
  EXPECT_EQ(coins, 12);  // 11.5 rounds away from zero
  EXPECT_NEAR(seen, 3, 1e-3f);
  Frames(30);
  EXPECT_EQ(coins, 13);
  EXPECT_EQ(color, Color::White());
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(tr.Position().x, 3);
}

TEST_F(TweenFixture, EmptyHandlesTakeEveryCall) {
  // Handles made without a tween: setters still chain, controls do nothing and queries give zero
  // or false.
  Tween t;
  Sequence s;
  t.SetEase(Ease::InBack).SetDelay(1).SetLoops(-1).OnComplete([] {}).Pause().Play();
  t.Kill(true);
  t.Complete();
  t.Restart();
  t.Goto(1);
  // Even a live tween may be handed to an empty sequence without harm to the chain.
  s.Append(t).Join(DoMoveX(tr, 1, 1)).AppendCallback([] {}).AppendInterval(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(t.Duration(), 0);
  EXPECT_EQ(s.ElapsedPercentage(), 0);
}

// ---- routines ----

TEST_F(TweenFixture, RoutineWaitsForCompletionOrKill) {
  Waiter& done = go.AddComponent<Waiter>();
  Waiter& killed = engine.CreateGameObject("w").AddComponent<Waiter>();
  done.tween = DoMoveX(tr, 1, 0.5f);
  killed.tween = DoScale(tr, 2, 10);
  done.StartCoroutine(done.Wait());
  killed.StartCoroutine(killed.Wait());
  Frames(29);
  EXPECT_EQ(done.resumedFrame, -1);
  Frames(1);  // completes in frame 30's tween phase, after routines ran
  EXPECT_EQ(done.resumedFrame, -1);
  Frames(1);
  EXPECT_EQ(done.resumedFrame, 31);
  EXPECT_EQ(killed.resumedFrame, -1);
  // Killed between frames 31 and 32. The wait ends on a kill as well as on completion, so the
  // routine goes on in the next frame's routine phase.
  killed.tween.Kill();
  Frames(1);
  EXPECT_EQ(killed.resumedFrame, 32);
}
