/*
 * Loads a player from scene text and drives it through its events, reading the results off the
 * leader, movement and particle components. The sizing tests write levels into the save, then step
 * the engine for the first sizing or raise the progress event for later ones. The last test raises
 * the level-up event and checks that destroying the player empties both subscriber lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Services/ParticleSystem.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Units/Leader.h"
#include "game/Units/Player.h"
#include "game/Units/RigidMovements.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

constexpr float kFrame = 1 / 60.0f;

// The player sized by "Bag" (capacities 2, 3, 5) and "Boots" (speeds 100, 150, 200); its leader
// starts at capacity 9 so the first sizing shows.
struct PlayerTest : testsupport::StateFixture {
  ProgressEvent* progress = nullptr;
  PlayerLevelUpEvent* levelUp = nullptr;
  Leader* leader = nullptr;
  RigidMovements* movements = nullptr;
  engine::ParticleSystem* effect = nullptr;

  void SetUp() override {
    StateFixture::SetUp();
    // Both events are registered before the scene is loaded because the Player's fields refer to
    // them by these names.
    progress = &AddAsset<ProgressEvent>("Progress");
    levelUp = &AddAsset<PlayerLevelUpEvent>("LevelUp");
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": "player", "name": "Player", "components": [
        {"type": "Leader", "fields": {"_capacity": 9, "_isPlayer": true}},
        {"type": "RigidMovements"},
        {"type": "Player", "fields": {"_playerLevelUp": "LevelUp", "_progressEvent": "Progress", "_leader": "player",
          "_rigidMovements": "player", "_levelUpEffect": "fx", "_capacityProgress": "Bag", "_speedProgress": "Boots",
          "_capacities": [2, 3, 5], "_speeds": [100, 150, 200]}}],
        "children": [{"id": "fx", "name": "Fx", "components": [{"type": "ParticleSystem"}]}]}]})"));
    leader = Find("Player")->GetComponent<Leader>();
    movements = Find("Player")->GetComponent<RigidMovements>();
    effect = Find("Fx")->GetComponent<engine::ParticleSystem>();
  }
  void TearDown() override {
    TweenExtensions::Clear();
    StateFixture::TearDown();
  }
};

}  // namespace

TEST_F(PlayerTest, SizingIsAppliedOneFrameAfterTheStart) {
  // Boots stays unset, so the speed checked below is the first entry, 100, while Bag at 1 picks
  // the second capacity, 3.
  Save().progress()["Bag"] = 1;
  engine.Step(kFrame);
  EXPECT_EQ(leader->GetCapacity(), 9);
  engine.Step(kFrame);
  EXPECT_EQ(leader->GetCapacity(), 3);
  EXPECT_FLOAT_EQ(movements->GetSpeed(), 100);
  EXPECT_FLOAT_EQ(leader->GetSpeed(), 100 * 0.02f);  // follow speed = movement speed × _speedMod
}

TEST_F(PlayerTest, ARiseOfEitherCounterResizesWithTheLevelClampedIntoTheLists) {
  engine.Step(kFrame);
  engine.Step(kFrame);
  struct Case {
    int level;
    int capacity;
    float speed;
  };
  for (const Case c : {Case{-1, 2, 100}, Case{1, 3, 150}, Case{2, 5, 200}, Case{7, 5, 200}}) {
    SCOPED_TRACE(c.level);
    Save().progress()["Bag"] = c.level;
    Save().progress()["Boots"] = c.level;
    // Only Boots is announced, yet the capacity from Bag is checked too: one event reapplies both
    // lists. Level -1 is raised to index 0 and gives 2 and 100; level 7 is lowered to index 2 and
    // gives 5 and 200.
    progress->Invoke("Boots");
    EXPECT_EQ(leader->GetCapacity(), c.capacity);
    EXPECT_FLOAT_EQ(movements->GetSpeed(), c.speed);
  }

  // Another counter (or a name differing in case) changes nothing.
  Save().progress()["Bag"] = 0;
  // The capacity is still 5 from level 7, so a resize on a wrong name would show at once as 2.
  progress->Invoke("Desk");
  progress->Invoke("bag");
  EXPECT_EQ(leader->GetCapacity(), 5);
  progress->Invoke("Bag");
  EXPECT_EQ(leader->GetCapacity(), 2);
}

TEST_F(PlayerTest, ALevelUpPlaysTheEffectAndDestructionUnsubscribes) {
  levelUp->Invoke();
  EXPECT_EQ(effect->PlayCount(), 1);
  engine.Destroy(&Find("Player")->GetComponent<Player>()->GetGameObject());
  engine.Step(kFrame);
  EXPECT_EQ(levelUp->SubscriberCount(), 0u);
  EXPECT_EQ(progress->SubscriberCount(), 0u);
}
