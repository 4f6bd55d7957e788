#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "tests/game/Support/SceneText.h"

namespace {

// A main camera east of the origin and above it, looking at the origin, and a sign at the origin.
engine::Transform& BuildSign(engine::Engine& engine, const std::string& type, const std::string& fields = "{}") {
  testsupport::LoadSceneText(engine, R"({"objects": [
      {"name": "Cam", "position": [10, 5, 0], "components": [{"type": "Camera", "fields": {"_isMain": true}}]},
      {"name": "Sign", "components": [{"type": ")" +
                                         type + R"(", "fields": )" + fields + "}]}]}");
  testsupport::FindObject(engine, "Cam")->GetTransform().LookAt(glm::vec3(0.0f));
  return testsupport::FindObject(engine, "Sign")->GetTransform();
}

void ExpectDirection(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(glm::distance(actual, glm::normalize(expected)), 0.0f, 1e-3f)
      << actual.x << ", " << actual.y << ", " << actual.z;
}

}  // namespace

TEST(LookAtCamera, BillboardTakesTheCamerasForward) {
  engine::Engine engine;
  engine::Transform& sign = BuildSign(engine, "LookAtCamera");
  engine.Step(1 / 60.0f);
  ExpectDirection(sign.Forward(), testsupport::FindObject(engine, "Cam")->GetTransform().Forward());
}

TEST(LookAtCameraProjected, FacesTheCameraAboutTheKeptAxis) {
  struct Case {
    const char* fields;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {R"({"_project": [0, 1, 0]})", {1, 0, 0}},                         // level, toward the camera
      {R"({"_project": [0, 1, 0], "_plus": [0, 180, 0]})", {-1, 0, 0}},  // turned round after the look
      {R"({"_project": [0, 0, 0]})", {10, 5, 0}},                        // no kept axis: straight at it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    engine::Engine engine;
    engine::Transform& sign = BuildSign(engine, "LookAtCameraProjected", c.fields);
    engine.Step(1 / 60.0f);
    ExpectDirection(sign.Forward(), c.forward);
  }
}

TEST(LookAtCameraProjected, TurnsAtMostItsSpeedPerFrame) {
  engine::Engine engine;
  engine::Transform& sign = BuildSign(engine, "LookAtCameraProjected", R"({"_rotationSpeed": 60})");
  engine.Step(1 / 60.0f);
  // Facing +z at first, the camera is 90° away: one degree per frame at 60°/s.
  EXPECT_NEAR(engine::quat::Angle(sign.Rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 0.01f);
  for (int i = 0; i < 120; ++i) engine.Step(1 / 60.0f);
  ExpectDirection(sign.Forward(), {1, 0, 0});
}
