/*
 * Turns a rotation toward another by splitting both into Euler angles, running each angle through
 * its own damped spring and rebuilding the quaternion. The springs keep no state here: their
 * speeds live in the caller's velocity, which must be handed back on each step for the motion to
 * stay smooth.
 */
#include "game/Utils/Extensions/QuaternionExtentions.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"

namespace game {

namespace {

// Difference of two angles wrapped to -180..180 degrees.
float DeltaAngle(float current, float target) {
  float delta = std::fmod(target - current, 360.0f);
  // From 350 to 10 degrees the raw difference is -340, which becomes +20, the short way round.
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

// A critically damped spring toward `target` (the usual game smoothing; never overshoots).
float SmoothDampValue(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Passing the target snaps to it and leaves zero velocity, so a long frame cannot cause
  // swinging.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  return SmoothDampValue(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}

}  // namespace

glm::quat QuaternionExtentions::SmoothDamp(const glm::quat& current, const glm::quat& target, glm::vec3& velocity,
                                           float smoothTime) {
  return SmoothDamp(current, target, velocity, smoothTime, engine::Time::DeltaTime());
}

glm::quat QuaternionExtentions::SmoothDamp(const glm::quat& current, const glm::quat& target, glm::vec3& velocity,
                                           float smoothTime, float deltaTime) {
  glm::vec3 c = engine::quat::ToEuler(current);
  glm::vec3 t = engine::quat::ToEuler(target);
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = SmoothDampAngle(c[i], t[i], velocity[i], smoothTime, deltaTime);
  return engine::quat::Euler(out);
}

}  // namespace game
