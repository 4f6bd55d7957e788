/*
 * Pins the edge cases of converting times to whole Unix seconds, splitting seconds into clock
 * parts, and adding integers with clamping in place of overflow.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <tuple>

#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/Extensions/TimeExtensions.h"

TEST(TimeExtensions, UnixTimestampsFloorToWholeSeconds) {
  using namespace std::chrono;
  using game::TimeExtensions;
  sys_days day = year{2024} / March / 1;
  EXPECT_EQ(TimeExtensions::ConvertToUnixTimestamp(day + hours{12} + milliseconds{999}), 1709294400);
  EXPECT_EQ(TimeExtensions::ConvertToUnixTimestamp(sys_days{year{1970} / January / 1}), 0);
  // One millisecond before the epoch must floor to -1; truncating toward zero would give 0 here.
  EXPECT_EQ(TimeExtensions::ConvertToUnixTimestamp(sys_days{year{1970} / January / 1} - milliseconds{1}), -1);
}

TEST(IntExtensions, ToTimeSplitsSeconds) {
  // 3725 splits as 1 × 3600 + 2 × 60 + 5.
  EXPECT_EQ(game::IntExtensions::ToTime(3725), std::make_tuple(1, 2, 5));
  int h = -1, m = -1, s = -1;
  game::IntExtensions::ToTime(90061, h, m, s);  // hours are not wrapped at a day
  EXPECT_EQ(std::make_tuple(h, m, s), std::make_tuple(25, 1, 1));
}

TEST(IntExtensions, SaturatingAddStopsAtTheLimits) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Clamping applies to the end that is passed: kMin + -1 stays kMin. Operands of opposite sign
  // cannot overflow, so kMin + kMax gives the exact sum, -1.
  const std::tuple<int, int, int> cases[] = {
      {1, 2, 3},          {-5, 3, -2},      {kMax - 1, 1, kMax}, {kMax, 1, kMax},
      {kMax, kMax, kMax}, {kMin, -1, kMin}, {kMin, kMax, -1},    {kMax, -1, kMax - 1},
  };
  for (auto [a, b, sum] : cases) EXPECT_EQ(game::IntExtensions::SaturatingAdd(a, b), sum) << a << " + " << b;
}
