/*
 * Turns linear progress into eased progress with one closed formula per curve, and lists the curve
 * names for content. Evaluate settles the two ends first and then switches on the curve; the
 * bounce curves share one helper, mirrored or halved as needed. The functions keep no state, but
 * the name list depends on the order of the enum.
 */
#include "engine/Tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted and lifted so that neighbours meet at 1. At t =
// 1/2.75 the first gives 7.5625 / 7.5625 = 1 and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

// A NaN `t` fails `t > 0` and gives 0. The cases can rely on 0 < t < 1, which keeps the roots of
// the Circ curves real.
float Evaluate(Ease ease, float t, float s) {
  // The ends are pinned so a finished tween lands on its end value bit for bit, whatever
  // rounding the closed forms below would give there.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // InOut curves play the In shape at half size up to 0.5, then its mirror image: 0.25 gives
      // 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint:
      return std::pow(t, 5.0f);
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo:
      // Nears 2^-10, not 0, at the start; only the pinned end above makes it exactly 0.
      return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InElastic: {
      constexpr float c4 = 2 * kPi / 3;
      // One swing takes 0.3 of the tween, and the power of two grows the swings towards the end.
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    }
    case Ease::OutElastic: {
      constexpr float c4 = 2 * kPi / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::InOutElastic: {
      constexpr float c5 = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    }
    case Ease::InBack:
      // Below zero while t < s / (s + 1), about 0.63 with the default overshoot.
      return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float s2 = s * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s2 + 1) * 2 * t - s2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // At t = 0.25 this is (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

std::span<const std::string_view> EnumNames(Ease) {
  static constexpr std::array<std::string_view, 31> names = {
      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
      "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
      "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",  "OutElastic",
      "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
  // Compares only the count with the last enumerator; the order must be kept by hand.
  static_assert(names.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1);
  return names;
}

}  // namespace engine
