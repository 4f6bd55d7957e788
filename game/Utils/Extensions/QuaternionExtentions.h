#pragma once
// Smooth turning of a rotation toward another, Euler angle by Euler angle.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace game {

class QuaternionExtentions {
 public:
  QuaternionExtentions() = delete;

  /// Each Euler angle of `current` smoothed toward the target's the shortest way round, with its
  /// own component of `velocity` (degrees per second, kept by the caller between frames), over
  /// about `smoothTime` seconds, unlimited speed, using this frame's game time step.
  static glm::quat SmoothDamp(const glm::quat& current, const glm::quat& target, glm::vec3& velocity, float smoothTime);
  /// The same with an explicit time step (seconds).
  static glm::quat SmoothDamp(const glm::quat& current, const glm::quat& target, glm::vec3& velocity, float smoothTime,
                              float deltaTime);
};

}  // namespace game
