/*
 * Checks how AnimationCurve evaluates between and beyond its keys, how editing keeps the keys in
 * order, and how keys load from JSON. The tests share no state; each builds its own curves.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Core/Log.h"
#include "engine/Services/AnimationCurve.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {
struct Sample {
  float time;
  float expected;
};
}  // namespace

TEST(ServicesAnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
  // A hump over two time units: out-tangent 1 and in-tangent -1 scale by the segment's length,
  // so the middle is (1·2)/8 + (−1·2)·(−1/8) = 0.5 (0.25 if the length were left out).
  AnimationCurve hump({{0, 0, 0, 1}, {2, 0, -1, 0}, {3, 1, 0, 0}});
  // Times -5 and 9 lie outside the keys and take the first and last values. At 2.5 both tangents
  // of the segment are zero, so the result is halfway between 0 and 1.
  const Sample humpSamples[] = {{0, 0}, {1, 0.5f}, {2, 0}, {3, 1}, {-5, 0}, {9, 1}, {2.5f, 0.5f}};
  for (auto s : humpSamples) EXPECT_NEAR(hump.Evaluate(s.time), s.expected, 1e-5f) << s.time;

  AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 10);
  const Sample lineSamples[] = {{1, 2}, {1.5f, 3}, {2.5f, 5}, {3, 6}, {0, 2}, {4, 6}};
  for (auto s : lineSamples) EXPECT_NEAR(line(s.time), s.expected, 1e-5f) << s.time;
  // With flat ends the curve is 10·(3t² − 2t³): at 0.25 that is 10·(0.1875 − 0.03125) = 1.5625.
  const Sample easeSamples[] = {{0.25f, 1.5625f}, {0.5f, 5}, {0.75f, 8.4375f}};
  for (auto s : easeSamples) EXPECT_NEAR(ease(s.time), s.expected, 1e-4f) << s.time;
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7)(0.3f), 7);

  const float inf = std::numeric_limits<float>::infinity();
  // An infinite out-tangent holds the left key's value until the next key's time is reached.
  AnimationCurve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_FLOAT_EQ(step(0.99f), 1);
  EXPECT_FLOAT_EQ(step(1), 5);

  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
  EXPECT_FLOAT_EQ(AnimationCurve({{4, 2, 1, 1}}).Evaluate(-1), 2);
}

TEST(ServicesAnimationCurve, EditingKeepsKeysSortedAndUnique) {
  AnimationCurve c;
  // AddKey returns the index where the key lands, so time 0 goes in front of time 1 and gets 0 as
  // well.
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(2, 20), 2);
  EXPECT_EQ(c.AddKey(1, 99), -1) << "one key per time";
  EXPECT_EQ(c.Length(), 3);
  EXPECT_FLOAT_EQ(c[1].value, 10);

  // Rewriting values in place, as a flight arc does before each use.
  EXPECT_EQ(c.MoveKey(0, {0, 3, 0, 0}), 0);
  EXPECT_FLOAT_EQ(c(0), 3);
  // Moving past a neighbour re-sorts; landing on another key's time keeps the old time.
  EXPECT_EQ(c.MoveKey(0, {5, 4, 0, 0}), 2);
  EXPECT_EQ(c.Keys().back(), (Keyframe{5, 4, 0, 0}));
  // Time 2 is taken, so the key stays at time 1, but its value still changes to 11.
  EXPECT_EQ(c.MoveKey(0, {2, 11, 0, 0}), 0);
  EXPECT_EQ(c[0], (Keyframe{1, 11, 0, 0}));

  LogCapture log;
  EXPECT_EQ(c.MoveKey(3, {0, 0, 0, 0}), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
  EXPECT_EQ(c.Length(), 3);
}

TEST(ServicesAnimationCurve, LoadsKeysFromContent) {
  AnimationCurve c;
  ASSERT_EQ(testsupport::LoadFields(c, R"({"keys": [
      {"time": 1, "value": 1}, {"time": 0, "value": 0, "outTangent": 2, "inTangent": 3}]})"),
            "");
  ASSERT_EQ(c.Length(), 2);
  // Keys come out sorted by time. Keyframe lists the in-tangent before the out-tangent, and
  // tangents left out of the JSON are 0.
  EXPECT_EQ(c[0], (Keyframe{0, 0, 3, 2}));
  EXPECT_EQ(c[1], (Keyframe{1, 1, 0, 0}));

  std::string error = testsupport::LoadFields(c, R"({"keys": [{"time": 1, "value": 1}, {"time": 1, "value": 2}]})");
  EXPECT_NE(error.find("two curve keys"), std::string::npos) << error;
}
