#pragma once
// Counters of the stores and piles add up without overflowing: a sum past the int range stops at
// its end. (Kept here until a shared helper exists.)

#include <limits>

namespace game::detail {

constexpr int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace game::detail
