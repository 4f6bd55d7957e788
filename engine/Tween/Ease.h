#pragma once
// Easing curves by their standard (Penner) names. Evaluate maps the linear progress of a tween
// (0 at its start, 1 at its end) onto the eased progress; every named curve gives exactly 0 at 0
// and exactly 1 at 1, though Back and Elastic overshoot in between.

#include <functional>
#include <span>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// A custom curve: linear progress 0..1 in, eased progress out (should map 0→0 and 1→1).
using EaseFunction = std::function<float(float)>;

/// The overshoot of the Back curves unless a tween asks for another one.
inline constexpr float kDefaultBackOvershoot = 1.70158f;

/// Eased progress of `t` (clamped to 0..1). `overshoot` only shapes the Back curves.
float Evaluate(Ease ease, float t, float overshoot = kDefaultBackOvershoot);

/// Names in declaration order, for content (`"_popEase": "OutBack"`).
std::span<const std::string_view> EnumNames(Ease);

}  // namespace engine
