/*
 * Steps a damped rotation frame by frame and checks its direction, its end point and a zero time
 * step. The velocity is passed by reference and carries over between calls, so one variable must
 * serve the whole motion.
 */
#include <gtest/gtest.h>

#include "engine/Core/Transform.h"
#include "game/Utils/Extensions/QuaternionExtentions.h"

TEST(QuaternionExtentions, SmoothDampTurnsTheShortWayAndSettles) {
  // From 350° to 10° is 20° through zero, or 340° the other way.
  glm::quat current = engine::quat::Euler({0, 350, 0});
  glm::quat target = engine::quat::Euler({0, 10, 0});
  glm::vec3 velocity{0.0f};
  current = game::QuaternionExtentions::SmoothDamp(current, target, velocity, 0.2f, 1 / 60.0f);
  EXPECT_GT(velocity.y, 0.0f);  // through 0°, not back through 180°
  float yaw = engine::quat::ToEuler(current).y;
  EXPECT_TRUE(yaw > 350.0f || yaw < 10.0f) << yaw;
  // 240 frames are 4 seconds, twenty times the smoothing time.
  for (int i = 0; i < 240; ++i)
    current = game::QuaternionExtentions::SmoothDamp(current, target, velocity, 0.2f, 1 / 60.0f);
  EXPECT_NEAR(engine::quat::Angle(current, target), 0.0f, 0.05f);
  // A zero time step changes nothing and divides by nothing.
  glm::vec3 still{0.0f};
  glm::quat same = game::QuaternionExtentions::SmoothDamp(target, engine::quat::Euler({0, 90, 0}), still, 0.2f, 0);
  EXPECT_NEAR(engine::quat::Angle(same, target), 0.0f, 0.01f);
}
