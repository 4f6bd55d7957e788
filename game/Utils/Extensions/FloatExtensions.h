#pragma once
// Remapping between ranges and tolerant comparison.

#include <cmath>
#include <limits>

namespace game {

class FloatExtensions {
 public:
  FloatExtensions() = delete;

  /// `value` taken from from1..to1 onto from2..to2 (not clamped).
  static constexpr float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }
  /// `value` as a fraction of from..to (not clamped).
  static constexpr float Remap01(float value, float from, float to) { return (value - from) / (to - from); }
  /// |a − b| ≤ epsilon; the default is the smallest positive float.
  static bool ApproximatelyEqual(float a, float b, float epsilon = std::numeric_limits<float>::denorm_min()) {
    return std::fabs(a - b) <= epsilon;
  }
};

}  // namespace game
