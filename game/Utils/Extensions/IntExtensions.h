#pragma once
// Whole seconds split into hours, minutes and seconds.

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
};

}  // namespace game
