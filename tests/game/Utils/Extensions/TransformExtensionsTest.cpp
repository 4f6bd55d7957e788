/*
 * Looks for the nearest transform to a point in a list of pointers that may hold nulls. List order
 * settles ties, and a list without a usable entry gives null, so callers must check the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "game/Utils/Extensions/TransformExtensions.h"

TEST(TransformExtensions, ClosestTransformTakesTheFirstOnTiesAndSkipsNulls) {
  engine::Engine engine;
  engine::Transform& a = engine.CreateGameObject("a").GetTransform();
  engine::Transform& b = engine.CreateGameObject("b").GetTransform();
  engine::Transform& c = engine.CreateGameObject("c").GetTransform();
  a.SetPosition({5, 0, 0});
  b.SetPosition({-1, 0, 0});
  c.SetPosition({1, 0, 0});
  using game::TransformExtensions;
  std::vector<engine::Transform*> all{&a, nullptr, &b, &c};
  EXPECT_EQ(TransformExtensions::GetClosesTransformTo(all, {0, 0, 0}), &b);  // b and c tie: b comes first
  // From x = 4, a is 1 away, c is 3 and b is 5.
  EXPECT_EQ(TransformExtensions::GetClosesTransformTo(all, {4, 0, 0}), &a);
  std::vector<engine::Transform*> none{nullptr};
  EXPECT_EQ(TransformExtensions::GetClosesTransformTo(none, {0, 0, 0}), nullptr);
  EXPECT_EQ(TransformExtensions::GetClosesTransformTo({}, {0, 0, 0}), nullptr);
}
