#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Core/Routine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Audio.h"
#include "engine/Services/AudioSource.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Tween/TweenShortcuts.h"

namespace {

// Notes which engine was current when its object updated and when it was destroyed.
class WhoIsCurrent final : public engine::Component {
 public:
  engine::Engine* onUpdate = nullptr;
  // Points outside the component, because the component no longer exists when the test reads the
  // result.
  engine::Engine** onDestroy = nullptr;

 protected:
  void Update() override { onUpdate = engine::Engine::TryCurrent(); }
  void OnDestroy() override {
    if (onDestroy) *onDestroy = engine::Engine::TryCurrent();
  }
};

// Counts its callbacks and the frames its routine saw.
class Counter final : public engine::Component {
 public:
  int updates = 0;
  int disables = 0;
  int routineFrames = 0;
  engine::Routine Count() {
    for (;;) {
      co_await engine::NextFrame();
      ++routineFrames;
    }
  }

 protected:
  void Update() override { ++updates; }
  void OnDisable() override { ++disables; }
};

}  // namespace

// A component's world is its object's engine: attaching, enabling, routines, activation, tweens,
// sounds and destroys go there even while another engine is current on the thread.
TEST(CurrentEngine, AnObjectsComponentsReachTheEngineThatMadeItWhicheverIsCurrent) {
  engine::Engine a;
  engine::GameObject& go = a.CreateGameObject("probe");
  engine::Engine b;  // current from here on
  auto& counter = go.AddComponent<Counter>();
  EXPECT_EQ(&go.World(), &a);
  EXPECT_EQ(&counter.World(), &a);
  counter.StartCoroutine(counter.Count());
  b.Step(1.0f / 60);
  EXPECT_EQ(counter.updates, 0) << "the other engine's frame reached it";
  EXPECT_EQ(counter.routineFrames, 0);
  a.Step(1.0f / 60);
  a.Step(1.0f / 60);
  EXPECT_EQ(counter.updates, 2);
  EXPECT_EQ(counter.routineFrames, 2);

  counter.SetEnabled(false);
  EXPECT_EQ(counter.disables, 1);
  counter.SetEnabled(true);
  go.SetActive(false);  // its routine stops with it
  EXPECT_EQ(counter.disables, 2);
  go.SetActive(true);
  a.Step(1.0f / 60);
  EXPECT_EQ(counter.updates, 3);
  EXPECT_EQ(counter.routineFrames, 2);

  engine::DoMoveX(go.GetTransform(), 1.0f, 0.01f);
  b.Step(1.0f / 60);
  EXPECT_EQ(go.GetTransform().Position().x, 0.0f) << "the tween ran in the other engine";
  a.Step(1.0f / 60);
  EXPECT_EQ(go.GetTransform().Position().x, 1.0f);

  go.AddComponent<engine::AudioSource>().PlayOneShot("coin");
  const auto oneShots = [](engine::Engine& e) {
    auto& device = dynamic_cast<engine::RecordingAudioDevice&>(engine::AudioDevice::Of(e));
    return device.CallsOf(engine::AudioCall::Kind::PlayOneShot).size();
  };
  EXPECT_EQ(oneShots(a), 1u);
  EXPECT_EQ(oneShots(b), 0u);

  a.Destroy(&go);
  a.Step(1.0f / 60);
  EXPECT_EQ(a.ObjectCount(), 0u);
  EXPECT_EQ(engine::Engine::TryCurrent(), &b);
}

// A component draws from its own world's generator while another engine is current, and the
// current engine's sequence goes on as if the other had not drawn: two engines seeded alike,
// drawing in turns, each give the lone engine's sequence.
TEST(CurrentEngine, AComponentDrawsFromItsOwnWorldsGenerator) {
  constexpr int kDraws = 4;
  std::vector<float> lone;
  {
    engine::Engine e;
    engine::Random::InitState(7);
    for (int i = 0; i < kDraws; ++i) lone.push_back(engine::Random::Value());
  }
  engine::Engine a;
  engine::Random::InitState(7);
  auto& probe = a.CreateGameObject("probe").AddComponent<Counter>();
  engine::Engine b;  // current from here on
  engine::Random::InitState(7);
  EXPECT_EQ(&engine::Random::Of(probe), &engine::Random::Of(a));
  EXPECT_EQ(&engine::Random::Current(), &engine::Random::Of(b));
  std::vector<float> fromA, fromB;
  for (int i = 0; i < kDraws; ++i) {
    fromA.push_back(engine::Random::Of(probe).Value());
    fromB.push_back(engine::Random::Value());
  }
  EXPECT_EQ(fromA, lone) << "the component drew from the current engine";
  EXPECT_EQ(fromB, lone) << "the current engine's sequence was disturbed";
}

TEST(CurrentEngine, TheSteppedOrDestroyedEngineIsCurrentWhileItRuns) {
  auto a = std::make_unique<engine::Engine>();
  auto& probe = a->CreateGameObject("probe").AddComponent<WhoIsCurrent>();
  engine::Engine* currentAtDestroy = nullptr;
  probe.onDestroy = &currentAtDestroy;
  engine::Engine b;  // current now
  a->Step(1.0f / 60);
  EXPECT_EQ(probe.onUpdate, a.get());
  EXPECT_EQ(engine::Engine::TryCurrent(), &b) << "the step gave it back";
  // Kept for the comparison below, since a.get() is null after the reset.
  engine::Engine* const aRaw = a.get();
  a.reset();
  EXPECT_EQ(currentAtDestroy, aRaw);
  EXPECT_EQ(engine::Engine::TryCurrent(), &b);
}

TEST(CurrentEngine, WhenTheCurrentGoesTheNewestLiveOneTakesOverInAnyOrder) {
  auto a = std::make_unique<engine::Engine>();
  auto b = std::make_unique<engine::Engine>();
  auto c = std::make_unique<engine::Engine>();
  b.reset();  // not current: c stays
  EXPECT_EQ(engine::Engine::TryCurrent(), c.get());
  c.reset();  // a is the only one left, not the destroyed b
  EXPECT_EQ(engine::Engine::TryCurrent(), a.get());
  a.reset();
  EXPECT_EQ(engine::Engine::TryCurrent(), nullptr);
}

TEST(CurrentEngine, EachThreadHasItsOwn) {
  engine::Engine here;
  // Starts out non-null, so reading null later proves that the thread stored it.
  engine::Engine* seenThere = &here;
  engine::Engine* madeThere = nullptr;
  std::thread([&] {
    seenThere = engine::Engine::TryCurrent();
    engine::Engine there;
    // The pointer dangles once the thread ends; it is only compared with null.
    madeThere = engine::Engine::TryCurrent() == &there ? &there : nullptr;
  }).join();
  EXPECT_EQ(seenThere, nullptr);
  EXPECT_NE(madeThere, nullptr);
  EXPECT_EQ(engine::Engine::TryCurrent(), &here);
}
