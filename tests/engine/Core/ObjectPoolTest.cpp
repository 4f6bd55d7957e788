/*
 * Checks that an object pool hands back idle items last in, first out, rejects a double return and
 * limits how many it keeps. The pool's callbacks work on real objects in the fixture's engine, so
 * a dropped item is checked only after a Step.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/ObjectPool.h"

using namespace engine;

namespace {

class Item : public Component {};

// A pool of items on objects of their own: taking activates, returning deactivates, dropping destroys.
struct ObjectPoolTest : ::testing::Test {
  // Declared before the pool so that it outlives it: the pool's callbacks use this engine.
  Engine engine;
  int made = 0;
  ObjectPool<Item> pool{[this] {
                          ++made;
                          return &engine.CreateGameObject("item").AddComponent<Item>();
                        },
                        [](Item& i) { i.GetGameObject().SetActive(true); },
                        [](Item& i) { i.GetGameObject().SetActive(false); },
                        [this](Item& i) { engine.Destroy(&i.GetGameObject()); },
                        true,
                        10,
                        2};
};

}  // namespace

TEST_F(ObjectPoolTest, ReusesTheLastReturnedItem) {
  Item* a = pool.Get();
  Item* b = pool.Get();
  pool.Release(*a);
  EXPECT_FALSE(a->GetGameObject().ActiveSelf());
  pool.Release(*b);
  EXPECT_EQ(pool.Get(), b);
  EXPECT_TRUE(b->GetGameObject().ActiveSelf());
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(made, 2);
}

TEST_F(ObjectPoolTest, ReleasingTwiceIsReportedAndIgnored) {
  Item* a = pool.Get();
  pool.Release(*a);
  LogCapture log;
  pool.Release(*a);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "released twice"));
  EXPECT_EQ(pool.CountInactive(), 1);
  // Had the second release stored the item again, both of these calls would return it.
  EXPECT_EQ(pool.Get(), a);
  EXPECT_NE(pool.Get(), a);
}

TEST_F(ObjectPoolTest, AFullPoolDropsTheItemAndDestroyedIdleItemsAreSkipped) {
  Item* items[3] = {pool.Get(), pool.Get(), pool.Get()};
  // The Ref can be tested after the object is gone, unlike the raw pointer.
  Ref<Item> third(items[2]);
  for (Item* i : items) pool.Release(*i);
  engine.Step(1 / 60.0f);
  EXPECT_FALSE(third);  // no room for a third idle item (max 2)
  EXPECT_EQ(pool.CountInactive(), 2);

  // Item 1 was returned after item 0, so Get meets it first and must pass over it; made staying 3
  // shows nothing new was created.
  engine.Destroy(&items[1]->GetGameObject());  // destroyed behind the pool's back
  engine.Step(1 / 60.0f);
  EXPECT_EQ(pool.Get(), items[0]);
  EXPECT_EQ(made, 3);
  pool.Clear();
  EXPECT_EQ(pool.CountInactive(), 0);
}
