#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Spline.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  EXPECT_LT(glm::length(a - b), tolerance)
      << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// A 2 × 2 square loop on the ground, on an object moved away from the origin.
struct ServicesSpline : ::testing::Test {
  Engine engine;
  GameObject& go = engine.CreateGameObject("path");
  Spline& spline = go.AddComponent<Spline>();
  const glm::vec3 offset{10, 0, 5};
  void SetUp() override {
    go.GetTransform().SetPosition(offset);
    spline.SetPoints({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
  }
};

}  // namespace

TEST_F(ServicesSpline, ClosedSquareLoopsThroughItsCornersByArcLength) {
  ExpectNear(spline.EvaluatePosition(0), offset);
  ExpectNear(spline.EvaluatePosition(1), offset);
  // The four sides are equally long, so each quarter of t ends on the next corner.
  ExpectNear(spline.EvaluatePosition(0.25f), offset + glm::vec3(2, 0, 0));
  ExpectNear(spline.EvaluatePosition(0.5f), offset + glm::vec3(2, 0, 2));
  ExpectNear(spline.EvaluatePosition(0.75f), offset + glm::vec3(0, 0, 2));
  ExpectNear(spline.EvaluatePosition(1.25f), spline.EvaluatePosition(0.25f));
  ExpectNear(spline.EvaluatePosition(-0.25f), spline.EvaluatePosition(0.75f));

  // Longer than the square it passes through, shorter than a generous bulge.
  EXPECT_GT(spline.Length(), 8.0f);
  EXPECT_LT(spline.Length(), 2 * 3.1416f * std::sqrt(2.0f) + 0.3f);

  // Equal steps of t cover equal distances.
  const float step = spline.Length() / 100;
  for (float t : {0.1f, 0.33f, 0.6f, 0.9f}) {
    float chord = glm::length(spline.EvaluatePosition(t + 0.01f) - spline.EvaluatePosition(t));
    EXPECT_NEAR(chord, step, step * 0.02f) << t;
  }

  // At a corner the path turns from the previous corner's way to the next one's.
  ExpectNear(spline.EvaluateTangent(0), glm::normalize(glm::vec3(1, 0, -1)));
  ExpectNear(spline.EvaluateTangent(0.125f), {1, 0, 0}, 0.05f);
  ExpectNear(spline.EvaluateTangent(0.375f), {0, 0, 1}, 0.05f);
}

TEST_F(ServicesSpline, FollowsItsTransformAndItsPoints) {
  const float length = spline.Length();
  go.GetTransform().SetLocalScale({2, 2, 2});
  EXPECT_NEAR(spline.Length(), 2 * length, 1e-3f);
  go.GetTransform().SetLocalScale({1, 1, 1});
  go.GetTransform().SetEulerAngles({0, 90, 0});  // +x turns to −z
  ExpectNear(spline.EvaluatePosition(0.25f), offset + glm::vec3(0, 0, -2));
  ExpectNear(spline.EvaluateTangent(0.125f), {0, 0, -1}, 0.05f);

  spline.SetPoints({{0, 0, 0}, {0, 0, 4}});
  EXPECT_NEAR(spline.Length(), 8, 1e-3f) << "two points close into a there-and-back loop";
}

TEST_F(ServicesSpline, OpenPathEndsAtItsLastPoint) {
  ASSERT_EQ(testsupport::LoadFields(spline, R"({"_points": [[0,0,0], [1,0,0], [2,0,0], [3,0,0]], "_closed": false})"),
            "");
  EXPECT_FALSE(spline.IsClosed());
  EXPECT_NEAR(spline.Length(), 3, 1e-4f);
  ExpectNear(spline.EvaluatePosition(1), offset + glm::vec3(3, 0, 0));
  ExpectNear(spline.EvaluatePosition(7), offset + glm::vec3(3, 0, 0));
  ExpectNear(spline.EvaluatePosition(0.5f), offset + glm::vec3(1.5f, 0, 0));
  ExpectNear(spline.EvaluateTangent(1), {1, 0, 0});
}

TEST_F(ServicesSpline, DegeneratePointListsStayFinite) {
  spline.SetPoints({});
  ExpectNear(spline.EvaluatePosition(0.5f), offset);
  EXPECT_EQ(spline.Length(), 0);
  spline.SetPoints({{1, 0, 0}});
  ExpectNear(spline.EvaluatePosition(0.5f), offset + glm::vec3(1, 0, 0));
  ExpectNear(spline.EvaluateTangent(0.5f), go.GetTransform().Forward());
  // A repeated point adds no length and no NaN.
  spline.SetPoints({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
  EXPECT_TRUE(std::isfinite(spline.Length()));
  EXPECT_GT(spline.Length(), 8.0f);
  for (float t = 0; t <= 1; t += 0.05f) {
    EXPECT_FALSE(std::isnan(spline.EvaluatePosition(t).x)) << t;
    EXPECT_FALSE(std::isnan(spline.EvaluateTangent(t).x)) << t;
  }
}
