/*
 * Checks when a delayed action runs, with a list of numbers as the record: each action pushes its
 * own number, so the list shows which ran, in what order and how often. Time passes only through
 * Frames, in fixed steps of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "game/Utils/Velk/VelkBehaviour.h"

using namespace game;

namespace {

class Delayer : public VelkSerializedBehaviour {
 public:
  using VelkBehaviour::DelayedAction;
};

struct DelayedActionTest : ::testing::Test {
  // Declared first because members initialise in order: go is created from the engine, and delayer
  // from go.
  engine::Engine engine;
  engine::GameObject& go = engine.CreateGameObject("Delayer");
  Delayer& delayer = go.AddComponent<Delayer>();
  std::vector<int> ran;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1 / 60.f);
  }
};

}  // namespace

TEST_F(DelayedActionTest, RunsOnALaterFrameAfterTheDelayEvenForZero) {
  delayer.DelayedAction([&] { ran.push_back(0); }, 0);
  delayer.DelayedAction([&] { ran.push_back(1); }, 0.5f);
  delayer.DelayedAction(nullptr, 0.1f);  // an empty action waits and does nothing
  EXPECT_TRUE(ran.empty());              // never inside the call
  Frames(1);
  EXPECT_EQ(ran, std::vector<int>{0});
  Frames(27);  // 28 frames: 0.467 s
  EXPECT_EQ(ran, std::vector<int>{0});
  // 31 frames make 0.517 s, just past the half second.
  Frames(3);
  EXPECT_EQ(ran, (std::vector<int>{0, 1}));
  Frames(60);
  EXPECT_EQ(ran.size(), 2u);  // each runs once
}

TEST_F(DelayedActionTest, FollowsGameTimeNotRealTime) {
  engine::Time::SetTimeScale(0.5f);
  delayer.DelayedAction([&] { ran.push_back(0); }, 0.5f);
  Frames(40);  // 0.67 s real, 0.33 s game
  EXPECT_TRUE(ran.empty());
  // 65 frames in all: 1.08 s real, 0.54 s game, so the delay has now passed.
  Frames(25);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DelayedActionTest, DeactivationOrDestructionBeforeTheDelayDropsTheAction) {
  delayer.DelayedAction([&] { ran.push_back(0); }, 0.2f);
  Frames(2);
  go.SetActive(false);
  Frames(30);
  go.SetActive(true);  // coming back does not resume it
  Frames(30);
  EXPECT_TRUE(ran.empty());

  delayer.DelayedAction([&] { ran.push_back(1); }, 0.2f);
  engine.Destroy(&go);
  Frames(30);
  EXPECT_TRUE(ran.empty());
}
