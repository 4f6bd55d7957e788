/*
 * Checks a coin's two ways of travelling, dropping to a point and flying to a moving target, and a
 * reward that pays money after a delay. Tests step the engine by frames and watch the coin through
 * a reference that turns false once the coin is destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Content/Template.h"
#include "engine/Core/GameObject.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Backpack/MiniMoneyReward.h"
#include "game/Backpack/MoneyItem.h"
#include "tests/game/Backpack/BackpackFixture.h"

using namespace game;
using backpacktest::kFrame;

namespace {

struct MoneyItemTest : backpacktest::BackpackFixture {
  void SetUp() override {
    // The base setup comes first because it sets the content folder in which the scene's
    // "PlayerRef" and "Money" are found.
    BackpackFixture::SetUp();
    ASSERT_TRUE(LoadScene(R"({"objects": [)" + backpacktest::PlayerAndSounds(4) + R"(,
      {"name": "Reward", "components": [{"type": "MiniMoneyReward", "fields": {"_playerRef": "PlayerRef", "_money": "Money"}}]}]})"));
  }
  MoneyItem& Coin(const glm::vec3& at) {
    const engine::Template* t = engine::AssetDatabase::Of(engine).FindTemplate("MoneyCoin");
    MoneyItem* coin = t ? engine::Instantiate<MoneyItem>(*t, at, glm::quat(1, 0, 0, 0)) : nullptr;
    EXPECT_NE(coin, nullptr);
    return *coin;
  }
};

}  // namespace

TEST_F(MoneyItemTest, DropToBurstsThenLandsExactlyOnThePointAndReportsOnce) {
  MoneyItem& coin = Coin({0, 1, 0});
  engine::Ref<MoneyItem> ref(&coin);
  int landed = 0;
  float highest = 0;
  coin.DropTo(
      {3, 0, 2}, [&landed](MoneyItem&) { ++landed; }, false);
  for (int i = 0; i < 90; ++i) {
    engine.Step(kFrame);
    // The peak is recorded on every frame, since the final position cannot show that the coin rose
    // first.
    highest = std::max(highest, coin.GetTransform().Position().y);
  }
  EXPECT_EQ(landed, 1);
  EXPECT_GT(highest, 1.0f);  // it burst up before falling
  EXPECT_EQ(coin.GetTransform().Position(), glm::vec3(3, 0, 2));
  EXPECT_EQ(coin.GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(ref);

  coin.DropTo(
      {0, 0, 0}, [&landed](MoneyItem&) { ++landed; }, true);
  Run(1.5f);
  EXPECT_EQ(landed, 2);
  EXPECT_FALSE(ref);  // killed on landing
}

TEST_F(MoneyItemTest, MoveToCancelsAJumpAndFollowsTheMovingTargetIntoIt) {
  MoneyItem& coin = Coin({0, 0, 0});
  engine::Ref<MoneyItem> ref(&coin);
  // The jump leads away from the player, so only the movement that replaces it can bring the coin
  // there.
  coin.AddMoveTween(engine::DoJump(coin.GetTransform(), {0, 0, -5}, 1, 1, 2), true);
  ASSERT_TRUE(coin.Moving);
  engine::Transform& player = Find("Player")->GetTransform();
  coin.MoveTo(player, {0, 1, 0}, true, true);
  EXPECT_FALSE(coin.Moving);  // the jump is gone
  EXPECT_FALSE(coin.MoveTween().IsActive());
  bool reached = false;
  // The player moves 0.02 m a frame, up to 2.4 m in all, so a target fixed at the start would be
  // missed. The reference is tested again after the step because that step may destroy the coin.
  for (int i = 0; i < 120 && ref; ++i) {
    player.SetPosition(player.Position() + glm::vec3(0, 0, 0.02f));
    engine.Step(kFrame);
    if (ref && glm::length(ref->GetTransform().Position() - (player.Position() + glm::vec3(0, 1, 0))) < 0.05f)
      reached = true;
  }
  EXPECT_TRUE(reached);
  EXPECT_FALSE(ref);
}

TEST_F(MoneyItemTest, AMiniRewardPaysAfterItsDelayAndNothingForNothing) {
  auto* reward = Find("Reward")->GetComponent<MiniMoneyReward>();
  reward->Give(0);
  reward->Give(-3);
  Run(1);
  EXPECT_EQ(Money().Value(), 0);
  reward->Give(25);
  // The two waits bracket the delay: nothing is paid by 0.4 s, and the full 25 by 0.6 s.
  Run(0.4f);
  EXPECT_EQ(Money().Value(), 0);
  Run(0.2f);
  EXPECT_EQ(Money().Value(), 25);
}
