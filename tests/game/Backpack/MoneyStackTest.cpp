#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Backpack/DropZones/StarsStack.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Utils/PopTransform.h"
#include "tests/game/Backpack/BackpackFixture.h"

using namespace game;
using backpacktest::kFrame;

namespace {

// A money pile at the origin (2 × 2 coins a layer, trigger 2 × 1 × 2, effect child) with the
// player 10 m away and a payer 5 m behind the pile.
struct MoneyStackTest : backpacktest::BackpackFixture {
  MoneyStack* pile = nullptr;
  engine::Transform* payer = nullptr;

  void Build(int maxAmount = 20, const std::string& extra = "") {
    ASSERT_TRUE(LoadScene(R"({"objects": [)" + backpacktest::PlayerAndSounds() + R"(,
      {"id": "pile", "name": "Pile", "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
        {"type": "MoneyStack", "fields": {"_id": "enterPile", "_playerRef": "PlayerRef", "_intAsset": "Money",
          "_resource": "MoneyResource", "_maxAmount": )" +
                          std::to_string(maxAmount) + R"(, "_rightAmount": 2,
          "_forwardAmount": 2, "_offset": [0.5, 0.15, 0.5], "_firstCube": "first", "_effect": "fx",
          "_moveCurve": {"keys": [{"time": 0, "value": 0.1}]})" +
                          extra + R"(}}],
       "children": [{"id": "first", "name": "First", "position": [-0.25, 0, -0.25]},
                    {"id": "fx", "name": "Fx", "components": [{"type": "ParticleSystem"}]},
                    {"id": "pop", "name": "Pop", "components": [{"type": "PopTransform", "fields": {"_hasShown": false}}]},
                    {"id": "caller", "name": "Caller", "components": [{"type": "ProgressCaller",
                      "fields": {"_progress": "PileTaken", "_onProgressUpdated": "ProgressEvent"}}]}]},
      {"name": "Payer", "position": [0, 0, -5]}]})"));
    pile = Find("Pile")->GetComponent<MoneyStack>();
    payer = &Find("Payer")->GetTransform();
    ASSERT_TRUE(pile && payer);
  }
  int Saved() { return Save().warehouses().Get("enterPile", -1); }
  bool EffectPlaying() { return Find("Fx")->GetComponent<engine::ParticleSystem>()->IsPlaying(); }
  void WalkIn() { MoveTo("Player", {0, 0, 0}); }
  void WalkOut() { MoveTo("Player", {10, 0, 0}); }
};

}  // namespace

TEST_F(MoneyStackTest, PaidMoneyIsSavedFirstShowsAsCoinsAndReachesTheBalanceWhenThePlayerWalksThrough) {
  Build();
  EXPECT_EQ(Saved(), 0);  // a new pile writes its entry
  pile->Add(50, 5, *payer);
  EXPECT_EQ(Saved(), 50);  // in the save before any coin exists
  EXPECT_EQ(CoinCount(), 0);
  EXPECT_TRUE(EffectPlaying());

  Run(2);
  ASSERT_EQ(pile->ItemAmount(), 5);
  // Coins lie on the grid: two across, two deep, then the next layer 0.15 m up.
  const glm::vec3 slots[] = {
      {-0.25f, 0, -0.25f}, {0.25f, 0, -0.25f}, {-0.25f, 0, 0.25f}, {0.25f, 0, 0.25f}, {-0.25f, 0.15f, -0.25f}};
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 p = pile->Items()[static_cast<std::size_t>(i)]->GetTransform().Position();
    EXPECT_NEAR(glm::length(p - slots[i]), 0, 1e-3f) << i;
  }
  EXPECT_EQ(Money().Value(), 0);

  WalkIn();
  engine.Step(kFrame);
  engine.Step(kFrame);
  // Credited at once, before any coin has moved.
  EXPECT_EQ(Money().Value(), 50);
  EXPECT_EQ(Save().money(), 50);
  EXPECT_EQ(Saved(), 0);
  EXPECT_FALSE(EffectPlaying());
  EXPECT_EQ(CoinCount(), 5);

  Run(3);
  EXPECT_EQ(CoinCount(), 0);  // all flew into the player
  EXPECT_EQ(pile->ItemAmount(), 0);
  EXPECT_EQ(Money().Value(), 50);  // standing on: nothing more
  EXPECT_EQ(Pulses(), 1);
  ASSERT_EQ(TakeSounds(), 1);
  EXPECT_FLOAT_EQ(audio.CallsOf(engine::AudioCall::Kind::PlayOneShot).back().pitch, 1 + 1 / 30.0f);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(MoneyStackTest, ACreditAbove300GivesTwoBeats) {
  struct Case {
    int amount;
    int beats;
  };
  for (const Case c : {Case{300, 1}, Case{301, 2}, Case{5000, 2}}) {
    Build();
    haptics.Clear();
    audio.Clear();
    pile->Add(c.amount, 20, *payer);
    Run(3);
    WalkIn();
    Run(3);
    EXPECT_EQ(Pulses(), c.beats) << c.amount;
    EXPECT_EQ(TakeSounds(), c.beats) << c.amount;
    EXPECT_EQ(Money().Value(), c.amount);
    Money().SetValue(0);
    WalkOut();
    UnloadScene();
  }
}

TEST_F(MoneyStackTest, ARestoredPileShowsItsCoinsAndPaysItsAmountOnce) {
  Build();
  pile->Add(3, 3, *payer);
  Run(2);
  ASSERT_TRUE(Save().SaveToDefaultPath());

  // Quit and start again: a new save object read from the disk, the level built anew.
  UnloadScene();
  SaveFile::DestroyInstance();
  Save().CreateCachedLevelData();
  Money().Load();
  Build();
  EXPECT_EQ(Saved(), 3);
  EXPECT_EQ(pile->ItemAmount(), 3);  // shown at once, in their slots
  EXPECT_TRUE(EffectPlaying());
  Run(0.5f);
  EXPECT_EQ(pile->ItemAmount(), 3);

  WalkIn();
  Run(2);
  EXPECT_EQ(Money().Value(), 3);
  WalkOut();
  Run(0.2f);
  WalkIn();
  Run(1);
  EXPECT_EQ(Money().Value(), 3);  // once
  EXPECT_EQ(Saved(), 0);
  EXPECT_EQ(CoinCount(), 0);
}

TEST_F(MoneyStackTest, APileThatPopsInShowsItsSavedCoinsOnlyOnceShown) {
  Save().warehouses()["enterPile"] = 2;
  Build(20, R"(, "_popTransform": "pop")");
  Run(0.5f);
  EXPECT_EQ(pile->ItemAmount(), 0);
  auto* pop = Find("Pop")->GetComponent<PopTransform>();
  pop->Show(false);  // a hide reports false: nothing
  Run(0.5f);
  EXPECT_EQ(pile->ItemAmount(), 0);
  pop->Show(true);
  Run(0.5f);
  EXPECT_EQ(pile->ItemAmount(), 2);
  EXPECT_EQ(Saved(), 2);
}

TEST_F(MoneyStackTest, ACoinStillFlyingWhenTheLevelUnloadsIsAlreadyCounted) {
  Build();
  pile->Add(40, 8, *payer);
  Run(0.1f);  // some coins are still jumping in, some not yet made
  WalkIn();
  Run(0.1f);
  UnloadScene();
  EXPECT_EQ(Money().Value(), 40);
  EXPECT_EQ(Save().money(), 40);
  EXPECT_EQ(Save().warehouses().Get("enterPile"), 0);
}

TEST_F(MoneyStackTest, NothingAddsNothingAndCountersSaturate) {
  Build();
  pile->Add(0, 0, *payer);
  Run(1);
  EXPECT_EQ(Saved(), 0);
  EXPECT_FALSE(EffectPlaying());  // OnAdd did not run
  EXPECT_EQ(CoinCount(), 0);

  Save().warehouses()["enterPile"] = INT_MAX - 5;
  pile->Add(10, 0, *payer);
  EXPECT_EQ(Saved(), INT_MAX);
  Money().SetValue(INT_MAX - 1);
  WalkIn();
  Run(0.1f);
  EXPECT_EQ(Money().Value(), INT_MAX);
  EXPECT_EQ(Saved(), 0);
}

TEST_F(MoneyStackTest, ManyCoinsIntoASmallPileKeepOneFewerThanItsCapacityAndTheWholeAmountPays) {
  Build(10);
  pile->Add(150, 20, *payer);
  EXPECT_EQ(Saved(), 150);
  int most = 0;
  for (int i = 0; i < 240; ++i) {
    engine.Step(kFrame);
    most = std::max(most, CoinCount());
  }
  EXPECT_EQ(pile->ItemAmount(), 9);
  EXPECT_EQ(CoinCount(), 9);
  EXPECT_LE(most, 9 + 3);  // culled as they land: at most three more in the air (0.25 s jumps, 0.1 s apart)

  WalkIn();
  engine.Step(kFrame);
  engine.Step(kFrame);
  EXPECT_EQ(Money().Value(), 150);
  WalkOut();  // stepping out does not stop the run
  Run(3);
  EXPECT_EQ(CoinCount(), 0);
  EXPECT_EQ(pile->ItemAmount(), 0);
  EXPECT_EQ(Money().Value(), 150);
}

TEST_F(MoneyStackTest, AnAmountWithoutCoinsIsCreditedWithoutAGiveRunAndCoinsArrivingLaterStartOne) {
  Build(20, R"(, "_onTake": "caller")");
  pile->Add(100, 0, *payer);
  WalkIn();
  Run(0.5f);
  EXPECT_EQ(Money().Value(), 100);
  EXPECT_FALSE(pile->IsGiving());
  EXPECT_EQ(Save().GetProgress("PileTaken"), 0);  // no run, no call
  EXPECT_EQ(Pulses(), 0);

  pile->Add(10, 2, *payer);  // paid while the player stands in the pile: credited on the next frame
  engine.Step(kFrame);
  EXPECT_EQ(Money().Value(), 110);
  Run(2);  // the coins that come in after it are given at once
  EXPECT_EQ(Save().GetProgress("PileTaken"), 1);
  EXPECT_EQ(CoinCount(), 0);
  EXPECT_EQ(Money().Value(), 110);
}

TEST_F(MoneyStackTest, TheKeysPilePaysIntoTheKeys) {
  ASSERT_TRUE(LoadScene(R"({"objects": [)" + backpacktest::PlayerAndSounds(0) + R"(,
      {"name": "Keys", "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
        {"type": "StarsStack", "fields": {"_id": "keysPile", "_playerRef": "PlayerRef", "_intAsset": "Keys",
          "_resource": "KeysResource", "_maxAmount": 5}}]}]})"));
  auto* keys = Find("Keys")->GetComponent<StarsStack>();
  keys->Add(2, 2, Find("Player")->GetTransform());
  Run(1.5f);
  EXPECT_EQ(engine::AssetDatabase::Of(engine).Get<KeysSO>("Keys")->Value(), 2);
  EXPECT_EQ(Save().stars(), 2);
  EXPECT_EQ(Money().Value(), 0);
  EXPECT_EQ(CoinCount(), 0);
}

TEST_F(MoneyStackTest, OverAScriptedRunWhatWasPaidIsAlwaysTheBalancePlusWhatLiesInThePiles) {
  Build(6);
  engine::Rng rng(5);
  long long paid = 0;
  for (int frame = 0; frame < 1200; ++frame) {
    if (frame % 17 == 0) {  // a payment, with as many coins as the stations would show
      const int amount = rng.Next(0, 400);
      pile->Add(amount, std::min(amount, 20), *payer);
      paid += amount;
    }
    if (frame % 150 == 0) WalkIn();
    if (frame % 150 == 40) WalkOut();
    engine.Step(kFrame);
    ASSERT_EQ(paid, static_cast<long long>(Money().Value()) + Saved()) << "frame " << frame;
  }
  WalkIn();
  Run(3);
  EXPECT_EQ(Money().Value(), paid);
  EXPECT_EQ(CoinCount(), 0);
}

// A pile destroyed in the middle of its add routine (coins still coming) or of its give run
// (coins still leaving), or whose payer goes first: the routines end with it, its coins in
// flight land or fly on by themselves, and nothing reads the pile afterwards (run under ASan).
TEST_F(MoneyStackTest, APileDestroyedDuringItsAddOrGiveRunLeavesNothingDangling) {
  for (const bool giving : {false, true}) {
    SCOPED_TRACE(giving ? "give run" : "add routine");
    Build();
    pile->Add(20, 20, *payer);
    if (giving) {
      Run(3);
      WalkIn();
      Run(0.1f);
      ASSERT_GT(CoinCount(), 0);
    } else {
      Run(0.2f);  // a few coins jumping in, most still to come
      engine.Destroy(Find("Payer"));
      Run(0.2f);
    }
    engine.Destroy(Find("Pile"));
    Run(2);
    EXPECT_EQ(Find("Pile"), nullptr);
    EXPECT_EQ(Save().warehouses().Get("enterPile"), giving ? 0 : 20);  // the amount was counted at once
    UnloadScene();
  }
}
