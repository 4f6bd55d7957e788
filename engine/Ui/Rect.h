#pragma once
// An axis-aligned rectangle: its lower-left corner and its size (UI units or pixels).

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
  float X = 0, Y = 0;           ///< Lower-left corner.
  float Width = 0, Height = 0;  ///< Size (>= 0).

  glm::vec2 Min() const { return {X, Y}; }
  glm::vec2 Max() const { return {X + Width, Y + Height}; }
  glm::vec2 Size() const { return {Width, Height}; }
  glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
  /// Edges included.
  bool Contains(glm::vec2 p) const { return p.x >= X && p.y >= Y && p.x <= X + Width && p.y <= Y + Height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
