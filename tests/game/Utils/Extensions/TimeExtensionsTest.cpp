#include <gtest/gtest.h>

#include <chrono>

#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/Extensions/TimeExtensions.h"

TEST(TimeExtensions, UnixTimestampsFloorToWholeSeconds) {
  using namespace std::chrono;
  using game::TimeExtensions;
  sys_days day = year{2024} / March / 1;
  EXPECT_EQ(TimeExtensions::ConvertToUnixTimestamp(day + hours{12} + milliseconds{999}), 1709294400);
  EXPECT_EQ(TimeExtensions::ConvertToUnixTimestamp(sys_days{year{1970} / January / 1}), 0);
  EXPECT_EQ(TimeExtensions::ConvertToUnixTimestamp(sys_days{year{1970} / January / 1} - milliseconds{1}), -1);
}

TEST(IntExtensions, ToTimeSplitsSeconds) {
  EXPECT_EQ(game::IntExtensions::ToTime(3725), std::make_tuple(1, 2, 5));
  int h = -1, m = -1, s = -1;
  game::IntExtensions::ToTime(90061, h, m, s);  // hours are not wrapped at a day
  EXPECT_EQ(std::make_tuple(h, m, s), std::make_tuple(25, 1, 1));
}
