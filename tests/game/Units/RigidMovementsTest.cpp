#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Services/Animator.h"
#include "engine/Services/ScriptedInput.h"
#include "game/Units/RigidMovements.h"
#include "tests/game/Support/SceneText.h"

using game::RigidMovements;

namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr float kStep = 0.02f;  // physics step

// A player body (speed 150: 3 units per second at full stick) at the origin, a main camera turned
// by `cameraRotation`, and a solid wall across z = `wallZ` (its near face half a unit nearer).
struct RigidMovementsTest : ::testing::Test {
  engine::Engine engine;
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  RigidMovements* movements = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;

  void Build(const std::string& cameraRotation = "[0, 0, 0]", const std::string& wallZ = "30") {
    testsupport::LoadSceneText(
        engine, R"({"objects": [
      {"name": "Camera", "position": [0, 10, -10], "rotation": )" +
                    cameraRotation + R"(,
       "components": [{"type": "Camera", "fields": {"_isMain": true}}]},
      {"id": "player", "name": "Player", "components": [
        {"type": "Rigidbody"}, {"type": "CapsuleCollider", "fields": {"_radius": 0.5}}, {"type": "Animator"},
        {"type": "RigidMovements", "fields": {"_rigidbody": "player", "_animator": "player", "_speed": 150}}]},
      {"name": "Wall", "position": [0, 0, )" +
                    wallZ + R"(], "components": [{"type": "BoxCollider", "fields": {"_size": [20, 2, 1]}}]}]})");
    movements = testsupport::FindComponent<RigidMovements>(engine, "Player");
    body = testsupport::FindComponent<engine::Rigidbody>(engine, "Player");
    animator = testsupport::FindComponent<engine::Animator>(engine, "Player");
    ASSERT_TRUE(movements && body && animator);
  }
  // Frames until `steps` more physics steps have run.
  void RunSteps(int steps) {
    const double target = engine.Time().fixedTime + steps * kStep - 1e-6;
    while (engine.Time().fixedTime < target) engine.Step(kFrame);
  }
  glm::vec3 Position() const { return body->GetTransform().Position(); }
};

}  // namespace

TEST_F(RigidMovementsTest, VelocityCarriesTheStepAndARestingStickStopsAtOnce) {
  Build();
  input.SetJoystick({0, 1});
  RunSteps(1);
  // From standstill: acceleration 0.02 / 2; velocity = step × speed × acceleration.
  EXPECT_FLOAT_EQ(movements->CurrentAcceleration(), 0.01f);
  EXPECT_NEAR(body->Velocity().z, kStep * 150 * 0.01f, 1e-5f);

  RunSteps(110);  // past the 2 s ramp
  EXPECT_FLOAT_EQ(movements->CurrentAcceleration(), 1.0f);
  EXPECT_NEAR(body->Velocity().z, kStep * 150, 1e-4f);
  EXPECT_NEAR(animator->GetFloat("Speed"), 1.0f, 1e-5f);

  input.SetJoystick({0, 0});
  RunSteps(1);
  EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
  EXPECT_EQ(movements->CurrentAcceleration(), 0.0f);
  EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
  const glm::vec3 stoppedAt = Position();
  RunSteps(5);
  EXPECT_NEAR(glm::length(Position() - stoppedAt), 0.0f, 1e-5f);

  input.SetJoystick({0, 1});  // the next push starts again from standstill
  RunSteps(1);
  EXPECT_FLOAT_EQ(movements->CurrentAcceleration(), 0.01f);
}

TEST_F(RigidMovementsTest, TheStickSteersAlongTheCameraHeadingAndHalfAStickWalksAtHalfSpeed) {
  Build("[45, 90, 0]");  // looking down at 45 degrees towards +x: the stick's forward is +x
  input.SetJoystick({0, 0.5f});
  RunSteps(120);
  const glm::vec3 v = body->Velocity();
  EXPECT_NEAR(v.x, 0.5f * kStep * 150, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
  EXPECT_NEAR(animator->GetFloat("Speed"), 0.5f, 1e-3f);
  // Turned to face the way it walks.
  EXPECT_NEAR(glm::dot(body->GetTransform().Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);

  input.SetJoystick({1, 0});  // sideways is the camera's right: -z here
  RunSteps(10);
  EXPECT_LT(body->Velocity().z, 0.0f);
  EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-3f);
}

TEST_F(RigidMovementsTest, ASolidWallStopsThePlayer) {
  Build("[0, 0, 0]", "3");
  input.SetJoystick({0, 1});
  RunSteps(250);  // about 8 units of walking at full speed
  EXPECT_GT(Position().z, 1.5f);
  EXPECT_LE(Position().z, 2.0f + 0.05f);  // body radius 0.5 against the face at 2.5
}
