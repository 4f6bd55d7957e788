/*
 * Drives a carried stack of coins through adding, removing, capacity limits and drop zones, in
 * scenes built from JSON text. Coins are made in front of the carrier and added to its backpack;
 * list membership changes at once while the flight takes further frames, so tests check some
 * results immediately and others after running the engine. The later tests add stores and trigger
 * zones, where the physics step, the pointer state and the zone's exceptions decide whether coins
 * leave the stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content/Template.h"
#include "engine/Core/GameObject.h"
#include "engine/Physics/CapsuleCollider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Services/ScriptedInput.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Backpack/DropZones/MultipleWarehousesDrop.h"
#include "game/Backpack/DropZones/Warehouse.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "tests/game/Backpack/BackpackFixture.h"
#include "tests/game/Backpack/Carrier.h"

using namespace game;
using backpacktest::kFrame;

namespace {

constexpr float kCoinHeight = 0.12f;  // the coin template's model height

// A carrier whose stack starts 1 m up ("Back"), with the "Bag" settings (flight 0.3 s,
// capacity 2, 3, 5 by the "BagSize" progress); coins are made 3 m in front of it.
struct BackpackTest : backpacktest::BackpackFixture {
  BackPackSettingsSO* settings = nullptr;
  UpgradeEvent* upgrade = nullptr;
  BackpackController* backpack = nullptr;

  // The carrier component and both assets must exist before the scene loads, because the scene
  // text refers to them by name. The extra text is pasted right behind the carrier inside the
  // object array, so it has to begin with a comma.
  void Build(bool isPlayer, const std::string& more = "") {
    backpacktest::RegisterCarrier();
    settings = &AddAsset<BackPackSettingsSO>("Bag");
    settings->capacity = {2, 3, 5};
    upgrade = &AddAsset<UpgradeEvent>("Upgraded");
    ASSERT_TRUE(LoadScene(R"({"objects": [
      )" + backpacktest::PlayerAndSounds() +
                          R"(,
      {"id": "carrier", "name": "Carrier", "components": [
        {"type": "BackpackController", "fields": {"_settings": "Bag", "_downPoint": "back", "_capacityUpgrade": "BagSize",
          "_upgradeEvent": "Upgraded", "_isPlayer": )" +
                          std::string(isPlayer ? "true" : "false") + R"(}},
        {"type": "TestCarrier", "fields": {"_backpack": "carrier"}}],
       "children": [{"id": "back", "name": "Back", "position": [0, 1, 0]}]})" +
                          more + "]}"));
    backpack = Find("Carrier")->GetComponent<BackpackController>();
    ASSERT_NE(backpack, nullptr);
    engine.Step(kFrame);
  }
  BackpackItem& Coin() {
    const engine::Template* t = engine::AssetDatabase::Of(engine).FindTemplate("MoneyCoin");
    EXPECT_NE(t, nullptr);
    BackpackItem* item = engine::Instantiate<BackpackItem>(*t, glm::vec3(0, 0, 3), glm::quat(1, 0, 0, 0));
    EXPECT_NE(item, nullptr);
    return *item;
  }
  // All coins are added within one frame and then share one wait. 0.4 s is longer than the 0.3 s
  // flight, so every coin has landed when this returns.
  std::vector<BackpackItem*> AddCoins(int n) {
    std::vector<BackpackItem*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(&Coin());
      out.back()->Add(*backpack);
    }
    Run(0.4f);
    return out;
  }
  engine::Transform& Back() { return Find("Back")->GetTransform(); }
};

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; }

}  // namespace

TEST_F(BackpackTest, ItemsFlyOntoTheStackAndOutOfItAgain) {
  Build(true);
  EXPECT_EQ(backpack->BaseCapacity, 2);  // capacity from the progress level (0)
  // The level is written before the event is raised, so the backpack finds it when it reacts:
  // level 2 picks the third capacity, 5.
  Save().progress()["BagSize"] = 2;
  upgrade->Invoke();
  EXPECT_EQ(backpack->BaseCapacity, 5);

  std::vector<std::string> events;
  backpack->OnItemAdded.Subscribe(this, [&events] { events.push_back("added"); });
  backpack->OnItemRemoved.Subscribe(this, [&events](ResourceType) { events.push_back("removed"); });
  BackpackItem& first = Coin();
  first.OnAdded.Subscribe(this, [&events](ResourceType) { events.push_back("landed"); });
  // The backpack reports the item as added when the flight starts. The item's own event and then
  // the callback follow on landing, which is why only one entry is present before the wait.
  first.Add(*backpack, [&events] { events.push_back("onComplete"); });
  EXPECT_TRUE(first.Moving);
  EXPECT_EQ(events, (std::vector<std::string>{"added"}));
  Run(0.4f);
  EXPECT_EQ(events, (std::vector<std::string>{"added", "landed", "onComplete"}));
  EXPECT_FALSE(first.Moving);
  EXPECT_TRUE(first.Saved);
  EXPECT_EQ(first.GetTransform().Parent(), &Back());

  // With the first coin this makes three, resting at heights 1, 1.12 and 1.24 above the ground.
  AddCoins(2);
  ASSERT_EQ(backpack->Items.size(), 3u);
  for (int i = 0; i < 3; ++i)  // stacked by the measured coin height
    EXPECT_TRUE(
        Near(backpack->Items[static_cast<std::size_t>(i)]->GetTransform().Position(), {0, 1 + i * kCoinHeight, 0}))
        << i;
  EXPECT_EQ(Pulses(), 3);

  // The reference is taken before the removal because the list loses its third entry at once. The
  // coin itself lives until its flight ends, so it is not touched after the run below.
  BackpackItem& top = *backpack->Items[2];
  bool finished = false;
  top.Remove(*backpack, {4, 0, 0}, glm::quat(1, 0, 0, 0), true, true, [&finished] { finished = true; });
  EXPECT_EQ(backpack->Items.size(), 2u);
  EXPECT_FALSE(top.Saved);
  EXPECT_EQ(events.back(), "removed");
  Run(0.4f);
  EXPECT_TRUE(finished);
  EXPECT_EQ(CoinCount(), 2);  // destroyed at the end
  EXPECT_EQ(Pulses(), 4);
  EXPECT_EQ(backpack->GetAmount(ResourceType::Money), 2);
}

TEST_F(BackpackTest, EndlessModeTakesPastCapacityAndTheExtrasKeepTheirSlotsAfterIt) {
  Build(false);
  backpack->SetBaseCapacity(2);
  // The first argument comes back as the drop and take multiplier, and leaving the mode resets
  // that to 1.
  backpack->EnableEndlessCapacity(3, 2);
  EXPECT_FLOAT_EQ(backpack->DropTakeSpeedMultiplier, 3);
  AddCoins(4);
  EXPECT_TRUE(backpack->CanAdd());  // still, in endless mode
  // Slots are recorded while the mode is on, to prove that neither leaving it nor closing the gaps
  // shifts a coin.
  std::vector<glm::vec3> before;
  for (const auto& item : backpack->Items) before.push_back(item->GetTransform().Position());
  for (const auto& item : backpack->Items) EXPECT_TRUE(item->GetGameObject().ActiveSelf());

  backpack->DisableEndlessCapacity();
  EXPECT_FALSE(backpack->CanAdd());
  EXPECT_FLOAT_EQ(backpack->DropTakeSpeedMultiplier, 1);
  // Four coins are held against a base capacity of 2, so two are over the limit.
  EXPECT_EQ(backpack->OverLimitItems(), 2);
  backpack->RemoveSpaces();
  Run(0.4f);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(backpack->Items[i]->GetTransform().Position(), before[i])) << i;
  // The fourth slot keeps its own position although capacity is back to 2. Without a spell of
  // endless mode, as in the next test, it would share the last slot's.
  EXPECT_TRUE(Near(backpack->GetBackpackPosition(3), before[3]));
}

TEST_F(BackpackTest, AnItemPastCapacityIsHiddenOnArrivalAndShownWhenItMovesDownIntoTheLastSlot) {
  Build(false);
  backpack->SetBaseCapacity(2);
  // Adding does not refuse a coin when the stack is full; asking CanAdd first is up to the caller.
  // Free capacity therefore goes negative: 2 - 3 = -1.
  std::vector<BackpackItem*> coins = AddCoins(3);
  EXPECT_FALSE(coins[2]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(backpack->CanAdd());
  EXPECT_EQ(backpack->GetFreeCapacity(), -1);
  // Past the last slot the position is the last slot's.
  EXPECT_TRUE(Near(backpack->GetBackpackPosition(7), backpack->GetBackpackPosition(1)));

  // The third coin moves from index 2 to index 1 and is shown in the same call, before it slides
  // down to 1 + 0.12 = 1.12. The removed coin's pointer must not be used from here on.
  coins[0]->RemoveAndDestroy(*backpack);
  EXPECT_TRUE(coins[2]->GetGameObject().ActiveSelf());
  Run(0.4f);
  EXPECT_TRUE(Near(coins[2]->GetTransform().Position(), {0, 1 + kCoinHeight, 0}));
  EXPECT_EQ(CoinCount(), 2);
}

TEST_F(BackpackTest, AnItemThatCameFromNoStoreIsDestroyedWhenReturned) {
  Build(false);
  BackpackItem& coin = Coin();
  coin.ReturnToLastWarehouse();
  Run(0.1f);
  EXPECT_EQ(CoinCount(), 0);
}

TEST_F(BackpackTest, TheDropZoneMovesOneItemPerTickIntoEachStoreWithRoomAndWaitsForThePointerUp) {
  Build(true, R"(,
      {"id": "small", "name": "Small", "position": [5, 0, 0], "components": [{"type": "Warehouse", "fields": {
        "_resource": "MoneyResource", "_maxAmount": 1}}]},
      {"id": "big", "name": "Big", "position": [-5, 0, 0], "components": [{"type": "Warehouse", "fields": {
        "_resource": "MoneyResource", "_maxAmount": 5}}]},
      {"name": "Zone", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [3, 2, 3]}},
        {"type": "MultipleWarehousesDrop", "fields": {"_warehouses": ["small", "big"],
          "_moveCurve": {"keys": [{"time": 0, "value": 0.4}]}}}]})");
  // The trigger needs a body with a collider to notice the carrier, and a kinematic one stays
  // where the test puts it.
  Find("Carrier")->AddComponent<engine::Rigidbody>().SetKinematic(true);
  Find("Carrier")->AddComponent<engine::CapsuleCollider>();
  backpack->SetBaseCapacity(5);
  AddCoins(3);
  auto* small = Find("Small")->GetComponent<Warehouse>();
  auto* big = Find("Big")->GetComponent<Warehouse>();

  auto& input = engine::ScriptedInput::Install();
  // The pointer is pressed before the carrier enters, so the zone has no frame in which it could
  // take a coin.
  input.SetPointerHeld(true);
  MoveTo("Carrier", {0, 0, 10});
  Run(1);
  EXPECT_EQ(backpack->Items.size(), 3u);  // the player holding the pointer drops nothing

  input.SetPointerHeld(false);
  engine.Step(kFrame);
  engine.Step(kFrame);
  engine.Step(kFrame);
  engine.Step(kFrame);
  EXPECT_EQ(small->ItemAmount(), 1);  // the first tick fills both stores
  EXPECT_EQ(big->ItemAmount(), 1);
  // The small store is full with its one coin, so the third coin can only go to the big one: 1 + 1
  // = 2.
  Run(1);
  EXPECT_EQ(big->ItemAmount(), 2);
  EXPECT_TRUE(backpack->Items.empty());
  // Each drop in the run sounds 1/20 higher than the one before: 1.05, 1.10, 1.15. Other clips are
  // filtered out first.
  std::vector<float> pitches;
  for (const auto& c : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot))
    if (c.clip == "drop") pitches.push_back(c.pitch);
  EXPECT_EQ(pitches, (std::vector<float>{1 + 1 / 20.0f, 1 + 2 / 20.0f, 1 + 3 / 20.0f}));
}

TEST_F(BackpackTest, ThePlayerCanBeKeptOutOfChosenZones) {
  backpacktest::RegisterCarrier();
  // Build is not used here because the backpack must sit on the player itself, the object that the
  // keeper's reference names. The player starts at x = 0, already inside the zone.
  ASSERT_TRUE(LoadScene(R"({"objects": [)" + backpacktest::PlayerAndSounds(0, R"(,
        {"type": "BackpackController", "fields": {"_downPoint": "player"}},
        {"type": "TestCarrier", "fields": {"_backpack": "player"}})") +
                        R"(,
      {"id": "store", "name": "Store", "position": [5, 0, 0], "components": [{"type": "Warehouse", "fields": {
        "_resource": "MoneyResource", "_maxAmount": 5}}]},
      {"id": "zone", "name": "Zone", "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [3, 2, 3]}},
        {"type": "MultipleWarehousesDrop", "fields": {"_warehouses": ["store"], "_playerTakeOnMouseUp": false}}]},
      {"name": "Keeper", "components": [{"type": "PlayerInteractionException",
        "fields": {"_playerRef": "PlayerRef", "_interactionZones": ["zone"]}}]}]})"));
  backpack = Find("Player")->GetComponent<BackpackController>();
  AddCoins(2);
  Run(1);
  auto* store = Find("Store")->GetComponent<Warehouse>();
  EXPECT_EQ(store->ItemAmount(), 0);
  EXPECT_EQ(backpack->Items.size(), 2u);

  Find("Zone")->GetComponent<MultipleWarehousesDrop>()->RemoveException(
      *Find("Player")->GetComponent<backpacktest::TestCarrier>());
  // At z = 8 the player is well clear of the zone, which reaches 1.5 m from its centre. The short
  // run lets the exit register before the return.
  MoveTo("Player", {0, 0, 8});  // out and in again: entering counts only without the exception
  Run(0.1f);
  MoveTo("Player", {0, 0, 0});
  Run(1);
  EXPECT_EQ(store->ItemAmount(), 2);
}
