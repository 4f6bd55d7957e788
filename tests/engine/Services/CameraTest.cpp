/*
 * Checks how the camera maps between world, viewport and screen space, and which camera counts as
 * the main one. Expected values come from the camera transform's own axes and plain trigonometry,
 * so a forward conversion is tested without relying on its inverse. A separate test then sends
 * points out and back in both projections.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"

using namespace engine;

namespace {

// Tangent of half the 60 degree vertical field of view that the perspective expectations assume.
constexpr float kTan30 = 0.57735027f;

struct ServicesCamera : ::testing::Test {
  Engine engine;
  Camera& MakeCamera(const char* name = "Camera") {
    // Moved and turned on two axes, so a swapped axis or a missing translation shows up in the
    // results.
    GameObject& go = engine.CreateGameObject(name);
    go.GetTransform().SetPosition({3, 5, -10});
    go.GetTransform().SetEulerAngles({20, 30, 0});
    return go.AddComponent<Camera>();
  }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(ServicesCamera, PointsInFrontProjectWithVerticalFieldOfViewAndLeftHandedAxes) {
  Camera& cam = MakeCamera();
  const Transform& t = cam.GetTransform();
  const float aspect = 1280.0f / 720.0f;

  ExpectNear(cam.WorldToViewportPoint(t.Position() + t.Forward() * 7.0f), {0.5f, 0.5f, 7.0f}, 1e-4f);

  // One unit right and one up at depth 7: right of and above the centre, by the vertical fov.
  glm::vec3 v = cam.WorldToViewportPoint(t.Position() + t.Forward() * 7.0f + t.Right() + t.Up());
  // Half the view height at depth 7 is 7 * 0.57735 = 4.04, so one unit up gives 0.5 + 0.5 / 4.04 =
  // 0.624; the width is larger by the aspect, so one unit right gives about 0.570.
  EXPECT_NEAR(v.x, 0.5f + 0.5f / (7.0f * kTan30 * aspect), 1e-4f);
  EXPECT_NEAR(v.y, 0.5f + 0.5f / (7.0f * kTan30), 1e-4f);
  EXPECT_NEAR(v.z, 7.0f, 1e-4f);

  glm::vec3 s = cam.WorldToScreenPoint(t.Position() + t.Forward() * 3.0f);
  ExpectNear(s, {640.0f, 360.0f, 3.0f}, 1e-2f);

  // A point behind the camera reports a negative depth.
  EXPECT_LT(cam.WorldToViewportPoint(t.Position() - t.Forward() * 2.0f).z, 0.0f);

  // Orthographic: the height maps by the half-size, whatever the depth.
  cam.SetOrthographic(true);
  cam.SetOrthographicSize(5);
  for (float depth : {1.0f, 50.0f}) {
    v = cam.WorldToViewportPoint(t.Position() + t.Forward() * depth + t.Up() * 2.5f);
    // 2.5 of a half-size of 5 is half of the upper half: 0.5 + 0.25.
    EXPECT_NEAR(v.y, 0.75f, 1e-4f);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  }
}

TEST_F(ServicesCamera, WorldViewportScreenRoundTrips) {
  Camera& cam = MakeCamera();
  Screen::SetSize(1080, 1920);  // portrait: aspect below 1
  const glm::vec3 points[] = {{0, 0, 0}, {3, 5, 20}, {-40, 2, 60}, {10, -3, -2}, {7, 12, -25} /* behind */};
  for (bool ortho : {false, true}) {
    cam.SetOrthographic(ortho);
    for (const glm::vec3& p : points) {
      SCOPED_TRACE(::testing::Message() << (ortho ? "ortho " : "persp ") << p.x << "," << p.y << "," << p.z);
      ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p, 2e-3f);
      ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p, 2e-3f);
      // The ray runs forward from the camera, so a point behind it can't lie on it.
      if (cam.WorldToViewportPoint(p).z <= 0) continue;
      // The ray under the point's screen position passes through the point.
      Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(p));
      glm::vec3 toP = p - ray.Origin;
      float along = glm::dot(toP, ray.Direction);
      EXPECT_GT(along, 0.0f);
      // Taking away the part along the unit direction leaves the point's distance from the ray.
      EXPECT_NEAR(glm::length(toP - ray.Direction * along), 0.0f, 2e-3f);
    }
  }
}

TEST_F(ServicesCamera, MainPrefersMarkedEnabledCameraThenFirst) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& first = MakeCamera("first");
  Camera& marked = MakeCamera("marked");
  marked.SetIsMain(true);
  EXPECT_EQ(Camera::Main(), &marked);
  marked.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first);
  // Enabled again, so that only the inactive object can rule it out below.
  marked.SetEnabled(true);
  marked.GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), &first);
}
