#pragma once
// How the picture draws things coming into view; nothing here changes an object.
//
// - A pop that grows an object out of nothing (TweenExtensions, from zero: the plates and the
//   scenery that appear) gets a squash-and-stretch on top of its own growth: taller and thinner
//   while it shoots up, flatter as it comes down onto its size.
// - A bought station (Play) is drawn popping up from its foot the same way, while the game
//   already has it whole and working: its walls, seats and plates are there from the first
//   frame, so nothing in play waits on the animation, and the simulator, which draws nothing,
//   plays the same game.

#include <vector>

#include "engine/Render/ShapeBatcher.h"

namespace engine {
class Transform;
}

namespace game {

class RevealEffects {
 public:
  RevealEffects() = delete;

  /// Seconds a played reveal takes to grow, overshoot and settle (game time).
  static constexpr float kDuration = 0.4f;

  /// An object to draw bent now: its subtree scaled `scale` times about its origin and
  /// stretched `stretch` times along its up axis (thinned across to keep the volume).
  struct Drawn {
    const engine::Transform* transform = nullptr;
    float scale = 1.0f;
    float stretch = 1.0f;
  };

  /// Starts drawing `transform` popping in from nothing (again, if it already was).
  static void Play(engine::Transform& transform);
  /// Replaces `out` with the reveals to draw this frame, in no particular order; forgets the
  /// played ones that are over or whose object is gone.
  static void Active(std::vector<Drawn>& out);
  /// The same as the batcher's bends (what the 3D picture and the world widgets are drawn through).
  static void ActiveDeforms(std::vector<engine::ShapeDeform>& out);

  /// The height factor `progress` (0..1) through a pop whose growth takes the first
  /// `growShare` of it: above 1 while growing, below 1 while settling, 1 at the start, the turn
  /// and the end.
  static float Stretch(float progress, float growShare = 0.75f);
  /// The size of a played reveal `progress` (0..1) through: from 0 past 1.1 at three quarters
  /// and back onto 1, the game's pop shape.
  static float Scale(float progress);
};

}  // namespace game
