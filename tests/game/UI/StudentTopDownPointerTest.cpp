/*
 * Samples a pointer's height and angle frame by frame in three phases: hidden, shown, and hidden
 * again. The step lambda advances the engine and widens a low and high mark, so the range of the
 * bob can be checked without knowing at which frame it turns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "game/UI/StudentTopDownPointer.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"

TEST(StudentTopDownPointer, BobsAndSpinsOnlyWhileShown) {
  engine::Engine engine;
  testsupport::LoadSceneText(engine, R"({"objects": [{"name": "Pointer", "position": [0, 2, 0], "components": [
      {"type": "StudentTopDownPointer", "fields": {"_hasShown": false, "_rotateSpeed": 90, "_rotateDir": [0, 1, 0],
        "_upDownYMod": 0.5, "_upDownDuration": 0.5, "_upDownEase": "Linear"}}]}]})");
  auto* pointer = testsupport::FindComponent<game::StudentTopDownPointer>(engine, "Pointer");
  ASSERT_NE(pointer, nullptr);
  engine::Transform& tr = pointer->GetTransform();
  auto step = [&](int frames, float* low, float* high) {
    for (int i = 0; i < frames; ++i) {
      engine.Step(1 / 60.0f);
      *low = std::min(*low, tr.Position().y);
      *high = std::max(*high, tr.Position().y);
    }
  };
  // Starts inverted, so the first sample replaces both marks. They keep widening across calls and
  // must be reset before a new range is measured.
  float low = 10, high = -10;
  step(30, &low, &high);
  EXPECT_NEAR(tr.EulerAngles().y, 0.0f, 1e-3f);  // hidden: still

  pointer->Show(true);
  step(20, &low, &high);  // the pop
  glm::vec3 turned = tr.EulerAngles();
  // The full turn would be 30°; 20 leaves slack for the start.
  EXPECT_GT(turned.y, 20.0f);  // 90°/s for a third of a second
  low = 10, high = -10;
  step(120, &low, &high);  // two seconds: two full bobs
  // Half a second up and half a second down make one bob, between the authored y of 2 and 2 + 0.5.
  EXPECT_NEAR(low, 2.0f, 0.05f);
  EXPECT_NEAR(high, 2.5f, 0.05f);

  pointer->Show(false);
  // Lets the hiding finish before the resting pose is recorded.
  step(30, &low, &high);
  float y = tr.Position().y;
  glm::vec3 angles = tr.EulerAngles();
  step(30, &low, &high);
  EXPECT_FLOAT_EQ(tr.Position().y, y);  // the bob stopped
  EXPECT_NEAR(tr.EulerAngles().y, angles.y, 1e-3f);
}
