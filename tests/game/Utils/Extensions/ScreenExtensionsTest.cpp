#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "game/Utils/Extensions/ScreenExtensions.h"

TEST(ScreenExtensions, IsOnScreenWithOffsets) {
  engine::Engine engine;
  auto& camera = engine.CreateGameObject("cam").AddComponent<engine::Camera>();
  struct Case {
    glm::vec3 world;
    glm::vec2 offset;
    bool onScreen;
  };
  // The camera at the origin looks along +z; a point 10 ahead sits in the middle of the view.
  glm::vec3 rightEdge = camera.ViewportToWorldPoint({1.05f, 0.5f, 10});
  const Case cases[] = {
      {{0, 0, 10}, {0, 0}, true},      {rightEdge, {0, 0}, false},
      {rightEdge, {0.1f, 0.1f}, true},  // a positive offset widens the view
      {{0, 0, 10}, {-0.6f, 0}, false},  // a negative one narrows it
      {{0, 0, 0}, {0, 0}, true},        // on the camera's own plane (viewport zero)
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::ScreenExtensions::IsOnScreen(c.world, camera, c.offset), c.onScreen)
        << c.world.x << "," << c.world.z << " offset " << c.offset.x;
}
