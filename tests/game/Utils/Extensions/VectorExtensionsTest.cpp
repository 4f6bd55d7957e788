/*
 * Checks the vector helpers for moving by a distance, range tests, remembered scales and random
 * points in colliders or circles. The remembered scales live in state shared between calls, keyed
 * by transform, until Clear drops them. Random points are drawn many times from a fixed seed and
 * tested against the shape they came from.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/BoxCollider.h"
#include "game/Utils/Extensions/CollidersExtensions.h"
#include "game/Utils/Extensions/VectorExtensions.h"

using game::VectorExtensions;

TEST(VectorExtensions, MoveByDistanceTo) {
  struct Case {
    glm::vec3 from, to;
    float distance;
    bool swap;
    glm::vec3 expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 2, false, {2, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, 2, false, {2, 0, 0}},  // passes the target without swap
      {{0, 0, 0}, {1, 0, 0}, 2, true, {-2, 0, 0}},  // closer than the distance: moves away
      {{0, 0, 0}, {10, 0, 0}, 2, true, {2, 0, 0}},  // far enough: toward, swap or not
      {{1, 2, 3}, {1, 2, 3}, 2, true, {1, 2, 3}},   // coinciding points stay
  };
  for (const Case& c : cases) {
    glm::vec3 got = VectorExtensions::MoveByDistanceTo(c.from, c.to, c.distance, c.swap);
    EXPECT_NEAR(glm::distance(got, c.expected), 0.0f, 1e-5f) << c.to.x << " swap " << c.swap;
  }
}

TEST(VectorExtensions, RangesAreInclusiveAndGroundOnesIgnoreHeight) {
  // On the ground the points are 5 apart (3, 4, 5 triangle), while the height of 100 puts the full
  // distance just over 100.
  glm::vec3 a{0, 0, 0}, b{3, 100, 4};
  EXPECT_TRUE(VectorExtensions::IsInRangeXZ(a, b, 5));
  EXPECT_TRUE(VectorExtensions::IsInRangeXZSqr(a, b, 5));
  EXPECT_FALSE(VectorExtensions::IsInRangeXZ(a, b, 4.99f));
  EXPECT_FALSE(VectorExtensions::IsInRange(a, b, 5));
  EXPECT_TRUE(VectorExtensions::IsInRange(a, {3, 0, 4}, 5));
}

TEST(VectorExtensions, InitialScaleIsRecordedOnTheFirstAskUntilCleared) {
  engine::Engine engine;
  engine::Transform& tr = engine.CreateGameObject().GetTransform();
  tr.SetLocalScale(glm::vec3(2.0f));
  EXPECT_EQ(VectorExtensions::GetSetInitialScale(tr), glm::vec3(2.0f));
  tr.SetLocalScale(glm::vec3(0.0f));
  // The scale is 0 by now, but the answer is still the 2 recorded on the first ask.
  EXPECT_EQ(VectorExtensions::GetSetInitialScale(tr), glm::vec3(2.0f));
  VectorExtensions::Clear();
  // Once cleared, the next ask records afresh, so it picks up the current zero.
  EXPECT_EQ(VectorExtensions::GetSetInitialScale(tr), glm::vec3(0.0f));
}

TEST(VectorExtensions, RandomPointsStayInsideTheirShapes) {
  engine::Engine engine;
  // A fixed seed gives the same 200 rounds on every run, so a failure can be repeated.
  engine::Random::InitState(3);
  auto& box = engine.CreateGameObject("zone").AddComponent<engine::BoxCollider>();
  box.GetTransform().SetPosition({10, 0, -5});
  // Read after the box has moved, so the limits are those around its new position.
  engine::Bounds b = box.Bounds();
  for (int i = 0; i < 200; ++i) {
    // The second argument becomes the height of the point as it is, even if that lies outside the
    // box; x and z come from the collider.
    glm::vec3 p = VectorExtensions::GetRandomFromColl(box, 7);
    EXPECT_EQ(p.y, 7);
    EXPECT_TRUE(p.x >= b.Min().x && p.x <= b.Max().x && p.z >= b.Min().z && p.z <= b.Max().z);
    glm::vec3 q =
        game::CollidersExtensions::GetRandomPointInColliders(std::vector<engine::Ref<engine::Collider>>{&box});
    EXPECT_TRUE(b.Contains(q));
    glm::vec3 r = VectorExtensions::GetRandomInRadiusXZ({1, 2, 3}, 2);
    EXPECT_EQ(r.y, 2);
    // The radius applies to x and z around (1, 3); the small margin allows for float rounding at
    // the rim.
    EXPECT_LE(glm::distance(glm::vec2(r.x, r.z), glm::vec2(1, 3)), 2.0f + 1e-5f);
  }
  // No collider to pick: the origin, not a crash.
  EXPECT_EQ(game::CollidersExtensions::GetRandomPointInColliders(std::vector<engine::Ref<engine::Collider>>{}),
            glm::vec3(0.0f));
}
