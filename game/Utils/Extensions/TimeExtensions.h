#pragma once
// Dates as Unix timestamps.

#include <chrono>

namespace game {

class TimeExtensions {
 public:
  TimeExtensions() = delete;

  /// Whole seconds (floored) from 1970-01-01 00:00 UTC to `date`, taken as universal time.
  static long long ConvertToUnixTimestamp(std::chrono::system_clock::time_point date) {
    return std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count();
  }
};

}  // namespace game
