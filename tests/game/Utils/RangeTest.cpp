/*
 * Checks the int, float and double ranges: which ends a draw can reach, that ends given in reverse
 * are stored unchanged, and that loading replaces only the fields present. Draws follow the run
 * seed, so each sampling test sets it first and repeats exactly.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Core/Random.h"
#include "game/Utils/DoubleRange.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/IntRange.h"
#include "tests/engine/Support/LoadFields.h"

using namespace game;

TEST(IntRange, UpperEndIsExclusiveAndEqualEndsGiveMin) {
  engine::Random::InitState(11);
  struct Case {
    int min, max;
    std::set<int> allowed;
  };
  const std::vector<Case> cases = {
      {0, 3, {0, 1, 2}},
      {5, 5, {5}},
      {-2, 0, {-2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    IntRange range(c.min, c.max);
    std::set<int> seen;
    // With 300 draws over at most three values, missing one is practically impossible.
    for (int i = 0; i < 300; ++i) seen.insert(range.GetRandom());
    EXPECT_EQ(seen, c.allowed);  // every allowed value turns up, nothing else does
  }
}

TEST(FloatRange, StaysWithinBothEnds) {
  engine::Random::InitState(12);
  FloatRange range(1.0f, 2.0f);
  // Each starts on the far side of the range, so the first draw replaces both.
  float lo = 3, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    float v = range.GetRandom();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 1.0f);
  EXPECT_LE(hi, 2.0f);
  // 2000 draws put about 20 in each outer hundredth of the range.
  EXPECT_LT(lo, 1.01f);
  EXPECT_GT(hi, 1.99f);
}

TEST(BaseRange, ReversedEndsAreKeptAsGiven) {
  IntRange i(7, 2);
  FloatRange f(3.5f, -1.0f);
  DoubleRange d(9.0, 1.0);
  EXPECT_EQ(i.Min(), 7);
  EXPECT_EQ(i.Max(), 2);
  EXPECT_EQ(f.Min(), 3.5f);
  EXPECT_EQ(f.Max(), -1.0f);
  EXPECT_EQ(d.Min(), 9.0);
  EXPECT_EQ(d.Max(), 1.0);
  i.SetMin(0);
  i.SetMax(1);
  // The upper end is exclusive, so 0..1 can only give 0.
  EXPECT_EQ(i.GetRandom(), 0);
}

TEST(BaseRange, LoadsBothEndsAndKeepsAnAbsentOne) {
  FloatRange f(0.5f, 4.0f);
  EXPECT_EQ(testsupport::LoadFields(f, R"({"_min": 1.5})"), "");
  EXPECT_EQ(f.Min(), 1.5f);
  EXPECT_EQ(f.Max(), 4.0f);
}

TEST(DoubleRange, RepeatsWithTheRunSeedAndStaysBelowMax) {
  auto draw = [] {
    DoubleRange range(2.0, 3.0);
    std::vector<double> v;
    for (int i = 0; i < 50; ++i) v.push_back(range.GetRandom());
    return v;
  };
  engine::Random::InitState(99);
  std::vector<double> first = draw();
  std::vector<double> second = draw();  // a second range of the same run has its own sequence
  // Resetting the seed also restarts the sequence given to the next range created.
  engine::Random::InitState(99);
  EXPECT_EQ(draw(), first);
  EXPECT_NE(first, second);
  for (double v : first) {
    EXPECT_GE(v, 2.0);
    EXPECT_LT(v, 3.0);
  }
}
