// An object's components and an engine's systems are found by kind many times a frame, and the
// finds are remembered: what is found must stay what a search of the lists would find as
// components and systems come, go and wait to be destroyed.

#include <gtest/gtest.h>

#include "engine/Core/Engine.h"

using namespace engine;

namespace {

struct Greeter {
  virtual ~Greeter() = default;
  virtual int Id() const = 0;
};

class Door : public Component, public Greeter {
 public:
  int id = 0;
  int Id() const override { return id; }
};

class Lamp : public Component {};

struct CounterSystem final : EngineSystem {
  explicit CounterSystem(Engine&) {}
  int Order() const override { return 5; }
};

}  // namespace

TEST(LookupByType, AComponentFoundFollowsTheObjectsComponents) {
  Engine engine;
  GameObject& go = engine.CreateGameObject("Hall");
  EXPECT_EQ(go.GetComponent<Door>(), nullptr);  // none yet: remembered as none
  EXPECT_EQ(go.GetComponent<Greeter>(), nullptr);

  Door& first = go.AddComponent<Door>();
  first.id = 1;
  Door& second = go.AddComponent<Door>();
  second.id = 2;
  EXPECT_EQ(go.GetComponent<Door>(), &first);  // a component added is seen
  ASSERT_NE(go.GetComponent<Greeter>(), nullptr);
  EXPECT_EQ(go.GetComponent<Greeter>()->Id(), 1);  // through an interface too

  // Waiting to be destroyed at the end of the frame, the first no longer counts: the next does.
  engine.Destroy(&first);
  EXPECT_EQ(go.GetComponent<Door>(), &second);
  EXPECT_EQ(go.GetComponent<Greeter>()->Id(), 2);
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(go.GetComponent<Door>(), &second);

  engine.Destroy(&second);
  EXPECT_EQ(go.GetComponent<Door>(), nullptr);
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(go.GetComponent<Door>(), nullptr);
  EXPECT_EQ(go.GetComponent<Greeter>(), nullptr);

  // Another kind on the same object is its own find.
  Lamp& lamp = go.AddComponent<Lamp>();
  EXPECT_EQ(go.GetComponent<Lamp>(), &lamp);
  EXPECT_EQ(go.GetComponent<Door>(), nullptr);
  EXPECT_EQ(go.AddComponent<Door>().Id(), 0);
  EXPECT_NE(go.GetComponent<Door>(), nullptr);
}

TEST(LookupByType, ASystemIsFoundOnceMadeAndEachEngineHasItsOwn) {
  Engine a, b;
  EXPECT_EQ(a.FindSystem<CounterSystem>(), nullptr);
  CounterSystem& made = a.System<CounterSystem>();
  EXPECT_EQ(a.FindSystem<CounterSystem>(), &made);
  EXPECT_EQ(&a.System<CounterSystem>(), &made);
  EXPECT_EQ(b.FindSystem<CounterSystem>(), nullptr);
  CounterSystem& other = b.System<CounterSystem>();
  EXPECT_NE(&other, &made);
  EXPECT_EQ(a.FindSystem<CounterSystem>(), &made);
}
