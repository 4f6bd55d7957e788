#pragma once
// Whole seconds split into hours, minutes and seconds; counters that stop at the int limits.

#include <cstdint>
#include <limits>
#include <tuple>

namespace game {

class IntExtensions {
 public:
  IntExtensions() = delete;

  /// (hours, minutes, seconds); hours are not wrapped at a day.
  static constexpr std::tuple<int, int, int> ToTime(int seconds) {
    return {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
  }
  static constexpr void ToTime(int seconds, int& hours, int& minutes, int& secs) {
    std::tie(hours, minutes, secs) = ToTime(seconds);
  }

  /// a + b, held at the int limits instead of overflowing: for counters and amounts the game keeps
  /// adding to (a level number, play minutes, progress counts, stored items), which a long game or
  /// an edited save could otherwise wrap to a negative value.
  static constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
  }
};

}  // namespace game
