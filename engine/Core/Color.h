/*
 * A plain value type for colours with a few named constants, linear blending and conversion to a
 * glm vector; a default-constructed one is opaque white.
 */
#pragma once
// Linear RGBA colour, components 0..1.

#include <glm/vec4.hpp>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

  // Blends alpha like the other channels and doesn't clamp t: from Black to White, 0.25 gives 0.25
  // grey and 1.5 gives 1.5, outside the 0..1 range.
  static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

}  // namespace engine
