/*
 * Drives scale pops and float pops on a real engine, frame by frame, and checks their peak, end
 * value, callback and bookkeeping. A pop started on a transform returns a sequence that is also
 * registered for that transform, which is how a later pop finds and kills the running one. Pops
 * from zero are listed separately while they run. The last test runs the positional and the
 * options calls through the same recorder and compares the traces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "game/Utils/Extensions/TweenExtensions.h"

using game::TweenExtensions;

namespace {

constexpr float kFrame = 1 / 60.0f;

struct TweenExtensionsTest : ::testing::Test {
  engine::Engine engine;
  // Refers to an object made by the engine, so engine must stay declared above it: members are
  // initialised in declaration order.
  engine::Transform& tr = engine.CreateGameObject("popped").GetTransform();

  // Steps `seconds` of frames; returns the largest x scale seen.
  float Run(float seconds) {
    // Starting from the current scale means a run that only shrinks reports its starting scale,
    // not zero.
    float peak = tr.LocalScale().x;
    // Adding 0.5 rounds to the nearest frame count, so 0.5 s is 30 frames even if the float
    // division lands just under 30.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      engine.Step(kFrame);
      peak = std::max(peak, tr.LocalScale().x);
    }
    return peak;
  }
};

}  // namespace

TEST_F(TweenExtensionsTest, PopUpOvershootsThenSettlesOnTheCurrentScale) {
  tr.SetLocalScale(glm::vec3(2.0f));
  int popped = 0;
  float scaleWhenPopped = 0;
  // With no target given, the pop settles on the scale it found. That is 2 here, so a percent of
  // 1.1 puts the peak at 2 × 1.1 = 2.2.
  TweenExtensions::DoPopUp(tr, 0.3f, 1.1f, [&] {
    ++popped;
    scaleWhenPopped = tr.LocalScale().x;
  });
  float peak = Run(0.5f);
  EXPECT_NEAR(peak, 2.2f, 1e-3f);             // frames need not land on the peak
  EXPECT_NEAR(scaleWhenPopped, 2.2f, 1e-4f);  // the callback comes at the peak
  EXPECT_EQ(popped, 1);
  EXPECT_EQ(tr.LocalScale(), glm::vec3(2.0f));
}

TEST_F(TweenExtensionsTest, PopUpFromZeroStartsAtOnceAndReachesTheTarget) {
  tr.SetLocalScale(glm::vec3(3.0f));
  TweenExtensions::DoPopUp(tr, 0.3f, 1.1f, {}, glm::vec3(1.0f), true);
  // No frame has run yet: the zero scale is set within the call, so the object is not drawn at its
  // old size of 3.
  EXPECT_EQ(tr.LocalScale(), glm::vec3(0.0f));
  Run(0.5f);
  EXPECT_EQ(tr.LocalScale(), glm::vec3(1.0f));
}

TEST_F(TweenExtensionsTest, NewPopKillsTheRunningOneWhereItIs) {
  int firstPopped = 0;
  engine::Sequence first = TweenExtensions::DoPopUp(
      tr, 0.3f, 1.1f, [&] { ++firstPopped; }, glm::vec3(1.0f), true);
  Run(0.1f);  // growing, before the peak
  glm::vec3 midway = tr.LocalScale();
  // These bounds make sure the first pop is really part-way; at 0 or 1 the checks for a jump below
  // would prove little.
  ASSERT_GT(midway.x, 0.2f);
  ASSERT_LT(midway.x, 1.0f);

  engine::Sequence second = TweenExtensions::DoPopDown(tr);
  EXPECT_FALSE(first.IsActive());
  EXPECT_EQ(tr.LocalScale(), midway);  // no jump
  engine.Step(kFrame);
  EXPECT_NEAR(tr.LocalScale().x, midway.x, 0.05f);  // the new pop starts from there
  float peak = Run(0.5f);
  // The overshoot multiplies the scale the new pop started from, not the old target: starting at
  // 0.5 it would peak near 0.55.
  EXPECT_NEAR(peak, midway.x * 1.1f, 0.05f);
  EXPECT_EQ(tr.LocalScale(), glm::vec3(0.0f));
  // The first pop was killed before its peak, so its callback must not run, neither at the kill
  // nor later.
  EXPECT_EQ(firstPopped, 0);
  EXPECT_TRUE(TweenExtensions::RegisteredSequence(tr) == second);
}

TEST_F(TweenExtensionsTest, WithoutKillTheRunningPopGoesOn) {
  engine::Sequence first = TweenExtensions::DoPopUp(tr, 0.3f, 1.1f, {}, glm::vec3(1.0f), true);
  Run(0.05f);
  // The last false is the flag for killing the running pop; with it off, both sequences are alive
  // on the same transform.
  TweenExtensions::DoPopUp(tr, 0.3f, 1.1f, {}, glm::vec3(1.0f), false, false);
  EXPECT_TRUE(first.IsActive());
}

TEST_F(TweenExtensionsTest, ClearForgetsPopsWithoutStoppingThem) {
  engine::Sequence s = TweenExtensions::DoPopDown(tr, 0.3f, 1.1f, {}, true, 0.5f);
  TweenExtensions::Clear();
  // The registry entry is gone, yet the sequence keeps running and still reaches its target of 0.5
  // below.
  EXPECT_FALSE(TweenExtensions::RegisteredSequence(tr));
  Run(0.5f);
  EXPECT_TRUE(s.IsComplete() || !s.IsActive());
  EXPECT_EQ(tr.LocalScale(), glm::vec3(0.5f));
}

TEST_F(TweenExtensionsTest, FloatPopsPeakAtFromPlusTheOvershootOfTheDistance) {
  // The distance is taken without sign, so the peak lies above the start in both directions: 0 to
  // 10 at 1.1 gives 0 + 11 = 11, 5 to 1 at 1.5 gives 5 + 4 × 1.5 = 11, and 10 to 0 at 1.1 gives 10
  // + 11 = 21.
  struct Case {
    bool up;
    float from, to, percent, peak;
  };
  // Up and down share one formula: from + |to - from| × percent.
  const Case cases[] = {{true, 0, 10, 1.1f, 11}, {true, 5, 1, 1.5f, 11}, {false, 10, 0, 1.1f, 21}};
  for (const Case& c : cases) {
    std::vector<float> values;
    int popped = 0;
    auto record = [&](float v) { values.push_back(v); };
    if (c.up)
      TweenExtensions::DoPopUp(c.from, c.to, record, 0.3f, c.percent, [&] { ++popped; });
    else
      TweenExtensions::DoPopDown(c.from, c.to, record, 0.3f, c.percent, [&] { ++popped; });
    Run(0.5f);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(*std::max_element(values.begin(), values.end()), c.peak, 1e-4f) << c.from << "->" << c.to;
    // The last value passed to the setter must be the target itself, or a caller would be left
    // slightly off it.
    EXPECT_FLOAT_EQ(values.back(), c.to);
    EXPECT_EQ(popped, 1);
  }
  // Float pops belong to no transform, so they leave nothing registered for tr.
  EXPECT_FALSE(TweenExtensions::RegisteredSequence(tr));
}

TEST_F(TweenExtensionsTest, OnlyPopsFromZeroAreListedAndOnlyWhileTheyRun) {
  engine::Transform& bounced = engine.CreateGameObject("bounced").GetTransform();
  engine::Transform& gone = engine.CreateGameObject("gone").GetTransform();
  TweenExtensions::DoPopUp(tr, 0.3f, 1.1f, {}, glm::vec3(1.0f), true, true, 0.6f, 0.4f);
  TweenExtensions::DoPopUp(bounced, 0.3f, 1.1f, {}, glm::vec3(1.0f), false);
  TweenExtensions::DoPopUp(gone, 0.3f, 1.1f, {}, glm::vec3(1.0f), true);
  // The pop of a destroyed object must drop out of the list, or callers would receive a dangling
  // transform.
  engine.Destroy(&gone.GetGameObject());

  std::vector<TweenExtensions::RunningPop> pops;
  float last = -1;
  // 30 frames are 0.5 s, longer than the 0.3 s pop, so the loop should leave through the break
  // once the list is empty.
  for (int frame = 0; frame < 30; ++frame) {
    engine.Step(kFrame);
    TweenExtensions::PopsFromZero(pops);
    if (pops.empty()) break;
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].transform, &tr);
    EXPECT_FLOAT_EQ(pops[0].growShare, 0.6f);
    // last starts at -1 so that a first progress of 0 still counts as growth.
    EXPECT_GT(pops[0].progress, last);
    last = pops[0].progress;
  }
  EXPECT_TRUE(pops.empty()) << "listed no longer than the pop runs";
  EXPECT_GT(last, 0.8f);
}

// Each positional call and its options call, started on a transform that is already popping,
// must scale it frame for frame alike, pop at the same frame, stop (or spare) the running pop
// alike and be listed alike as a reveal.
TEST_F(TweenExtensionsTest, PositionalFormsAreTheOptionsFormsWithTheSettingsInOrder) {
  using Start = std::function<engine::Sequence(engine::Transform&, std::function<void()>)>;
  struct Case {
    const char* name;
    Start positional, options;
  };
  using Up = TweenExtensions::PopUpOptions;
  using Down = TweenExtensions::PopDownOptions;
  const glm::vec3 half(0.5f), big(3.0f);
  // Options that a case leaves out are written out in its positional call, such as 0.3 and 1.1, so
  // these cases also pin the defaults of the options structs.
  const Case cases[] = {
      {"up: duration, percent, onPopped, target",
       [&](engine::Transform& t, auto cb) { return TweenExtensions::DoPopUp(t, 0.4f, 1.3f, cb, half); },
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopUp(t, Up{.duration = 0.4f, .percent = 1.3f, .onPopped = cb, .targetScale = half});
       }},
      {"up from zero",
       [&](engine::Transform& t, auto cb) { return TweenExtensions::DoPopUp(t, 0.3f, 1.1f, cb, half, true); },
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopUp(t, Up{.onPopped = cb, .targetScale = half, .fromZero = true});
       }},
      {"up sparing the running pop",
       [&](engine::Transform& t, auto cb) { return TweenExtensions::DoPopUp(t, 0.3f, 1.1f, cb, half, false, false); },
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopUp(t, Up{.onPopped = cb, .targetScale = half, .killRunning = false});
       }},
      {"up with its own shares",
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopUp(t, 0.3f, 1.1f, cb, glm::vec3(0.0f), true, true, 0.2f, 0.5f);
       },
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopUp(
             t, Up{.onPopped = cb, .fromZero = true, .startDurationPercent = 0.2f, .endDurationPercent = 0.5f});
       }},
      {"down: duration, percent, onPopped, target",
       [&](engine::Transform& t, auto cb) { return TweenExtensions::DoPopDown(t, 0.4f, 1.3f, cb, true, 0.25f); },
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopDown(
             t, Down{.duration = 0.4f, .percent = 1.3f, .onPopped = cb, .targetScale = 0.25f});
       }},
      {"down sparing the running pop, from a start scale",
       [&](engine::Transform& t, auto cb) { return TweenExtensions::DoPopDown(t, 0.3f, 1.1f, cb, false, 0.0f, big); },
       [&](engine::Transform& t, auto cb) {
         return TweenExtensions::DoPopDown(t, Down{.onPopped = cb, .killRunning = false, .startScale = big});
       }},
  };

  struct Trace {
    std::vector<glm::vec3> scales;
    int poppedAt = -1;
    bool runningSpared = false;
    float revealShare = -1;  // -1: not listed as a reveal
  };
  // Runs one start call on a fresh object and records what it does. The object begins at scale 2
  // with a slow pop already two frames in, so killing and sparing that pop give different results.
  auto trace = [&](const Start& start) {
    engine::Transform& t = engine.CreateGameObject("traced").GetTransform();
    t.SetLocalScale(glm::vec3(2.0f));
    engine::Sequence running = TweenExtensions::DoPopUp(t, 1.0f, 1.2f, {}, glm::vec3(1.0f));
    engine.Step(kFrame);
    engine.Step(kFrame);
    Trace out;
    int frame = 0;
    // The callback reads frame by reference, so poppedAt gets the index of the step during which
    // it fires.
    start(t, [&] { out.poppedAt = frame; });
    out.runningSpared = running.IsActive();
    std::vector<TweenExtensions::RunningPop> pops;
    TweenExtensions::PopsFromZero(pops);
    for (const auto& pop : pops)
      if (pop.transform == &t) out.revealShare = pop.growShare;
    // 45 frames are 0.75 s, enough for the longest case of 0.4 s to end while a spared pop of 1 s
    // is still running.
    for (frame = 0; frame < 45; ++frame) {
      engine.Step(kFrame);
      out.scales.push_back(t.LocalScale());
    }
    // A spared pop would otherwise keep running in the shared engine during the following traces.
    running.Kill();
    return out;
  };

  for (const Case& c : cases) {
    const Trace a = trace(c.positional), b = trace(c.options);
    EXPECT_EQ(a.scales, b.scales) << c.name;
    EXPECT_EQ(a.poppedAt, b.poppedAt) << c.name;
    // Without this check, two callbacks that never fired would match at -1 and pass.
    EXPECT_GE(a.poppedAt, 0) << c.name;
    EXPECT_EQ(a.runningSpared, b.runningSpared) << c.name;
    EXPECT_EQ(a.revealShare, b.revealShare) << c.name;
  }
}
