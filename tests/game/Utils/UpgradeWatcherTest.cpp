#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Utils/UpgradeWatcher.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A screen that covers the game; any component can block the queue.
class Screen final : public engine::Component {};

struct UpgradeWatcherTest : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture log;
  UpgradeWatcher* watcher = nullptr;
  std::vector<std::string> started;  // "name@frame"

  void SetUp() override { watcher = &engine.CreateGameObject("Watcher").AddComponent<UpgradeWatcher>(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  std::function<void()> Action(std::string name) {
    return [this, name] { started.push_back(name + "@" + std::to_string(engine::Time::FrameCount())); };
  }
};

}  // namespace

TEST_F(UpgradeWatcherTest, ActionsEnqueuedTogetherStartOneAtATimeAfterEachUnblock) {
  UpgradeWatcher::Enqueue(Action("a"));
  UpgradeWatcher::Enqueue(Action("b"));
  EXPECT_FALSE(UpgradeWatcher::IsBlocked());
  Step();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(UpgradeWatcher::IsBlocked());
  Step(5);
  EXPECT_EQ(started.size(), 1u);  // "a" has not reported its end

  UpgradeWatcher::UnblockQueue();
  Step();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].substr(0, 2), "b@");
  EXPECT_NE(started[0].substr(2), started[1].substr(2));
  UpgradeWatcher::UnblockQueue();
  Step(3);
  EXPECT_EQ(started.size(), 2u);
  EXPECT_FALSE(UpgradeWatcher::IsBlocked());
}

TEST_F(UpgradeWatcherTest, ComponentBlockersHoldQueuedActionsButNotTheRunningOne) {
  auto& screenA = engine.CreateGameObject("FacultyWindow").AddComponent<Screen>();
  auto& screenB = engine.CreateGameObject("LevelUpWindow").AddComponent<Screen>();
  UpgradeWatcher::Enqueue(Action("a"));
  UpgradeWatcher::Enqueue(Action("b"));
  Step();
  ASSERT_EQ(started.size(), 1u);

  // Added twice, it is still one blocker; removing a component that never blocked changes nothing.
  UpgradeWatcher::BlockQueue(&screenA);
  UpgradeWatcher::BlockQueue(&screenA);
  UpgradeWatcher::UnblockQueue(&screenB);
  UpgradeWatcher::UnblockQueue();  // "a" ends while the window is shown
  EXPECT_FALSE(UpgradeWatcher::IsBlocked());
  Step(3);
  EXPECT_EQ(started.size(), 1u);

  UpgradeWatcher::UnblockQueue(&screenA);
  Step();
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(UpgradeWatcherTest, ADestroyedBlockerNoLongerHoldsTheQueue) {
  auto& window = engine.CreateGameObject("FacultyWindow");
  UpgradeWatcher::BlockQueue(&window.AddComponent<Screen>());
  UpgradeWatcher::Enqueue(Action("a"));
  Step(2);
  EXPECT_TRUE(started.empty());
  engine.Destroy(&window);
  Step(2);
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(UpgradeWatcherTest, TimeSinceDequeueInsideAnActionMeasuresFromThePreviousStart) {
  std::vector<float> seen;
  auto measuring = [&] { seen.push_back(UpgradeWatcher::TimeSinceDequeue()); };
  Step(30);
  UpgradeWatcher::Enqueue(measuring);
  UpgradeWatcher::Enqueue(measuring);
  Step();    // the first starts in frame 31: nothing started before, so measured from 0
  Step(59);  // and holds the queue for a second
  UpgradeWatcher::UnblockQueue();
  Step();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], 31 * kFrame, 1e-3f);
  EXPECT_NEAR(seen[1], 60 * kFrame, 1e-3f);  // from the first action's start, not its own
  EXPECT_NEAR(UpgradeWatcher::TimeSinceDequeue(), 0, 1e-4f);
}

TEST_F(UpgradeWatcherTest, RunRoutineOutlivesTheCallersObject) {
  auto& caller = engine.CreateGameObject("Switch");
  bool done = false;
  auto routine = [](bool& flag) -> engine::Routine {
    co_await engine::WaitSeconds(0.5f);
    flag = true;
  };
  auto handle = UpgradeWatcher::RunRoutine(routine(done));
  caller.SetActive(false);
  Step(40);
  EXPECT_TRUE(done);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(UpgradeWatcherTest, TheLastWatcherCreatedIsTheInstance) {
  auto& second = engine.CreateGameObject("NextLevelWatcher").AddComponent<UpgradeWatcher>();
  EXPECT_EQ(UpgradeWatcher::Instance(), &second);
  engine.Destroy(&second.GetGameObject());
  Step();
  // With the registered watcher gone there is no queue: calls do nothing and nothing starts on
  // the older watcher either.
  EXPECT_EQ(UpgradeWatcher::Instance(), nullptr);
  UpgradeWatcher::Enqueue(Action("a"));
  UpgradeWatcher::BlockQueue();
  Step(2);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(UpgradeWatcher::IsBlocked());
}
