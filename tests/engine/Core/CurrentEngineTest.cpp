/*
 * Checks which engine TryCurrent returns as engines are built, stepped and destroyed, and on a
 * second thread. Building an engine makes it current; stepping or destroying another one switches
 * to that one for the duration and then back. The probe component records the answer from inside
 * its callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/Core/Component.h"
#include "engine/Core/Engine.h"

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

}  // namespace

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
