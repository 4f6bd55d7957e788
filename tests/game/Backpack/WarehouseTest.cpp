/*
 * These tests build a small coin store scene in the engine and check its slot layout, its item
 * count, the saved count and the movement of items between store and backpack. Each test calls
 * Build first, which loads the scene and fills in the pointers that the rest of the test uses.
 * Counts and saved values are mostly checked straight after a call, while positions and landings
 * are checked after Run has let time pass. A test that starts from a saved count must write it
 * before the first frame, when the store loads it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/GameObject.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/DropZones/Warehouse.h"
#include "game/Backpack/DropZones/WarehouseMaxView.h"
#include "tests/game/Backpack/BackpackFixture.h"
#include "tests/game/Backpack/Carrier.h"

using namespace game;
using backpacktest::kFrame;

namespace {

// A coin store "Store" (fields given per test) whose slot 0 is at (1, 0, 1), turned 90° about y
// (forward along +x, right along −z), a "Source" object and a carrier with an empty backpack.
struct WarehouseTest : backpacktest::BackpackFixture {
  // These three stay null until Build finds them and point into the loaded scene, so a test that
  // unloads the scene has to call Build again before using them.
  Warehouse* store = nullptr;
  engine::Transform* source = nullptr;
  BackpackController* backpack = nullptr;

  // The text in `fields` is pasted as it stands after a trailing comma, so it must hold at least
  // one JSON member, without outer braces. Build returns void because the ASSERT macros need that.
  void Build(const std::string& fields, bool marker = false) {
    backpacktest::RegisterCarrier();
    // The marker text starts with a comma because it is appended after the carrier in the
    // "objects" array. It refers to the store by its id, not its name.
    const std::string view =
        marker
            ? R"(, {"name": "Full", "components": [{"type": "WarehouseMaxView", "fields": {"_warehouse": "store"}}]})"
            : "";
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": "store", "name": "Store", "components": [{"type": "Warehouse", "fields": {"_resource": "MoneyResource",
        "_firstCube": "first", "_rightAmount": 2, "_forwardAmount": 3, "_offset": [1, 0.5, 2], )" +
                          fields + R"(}}],
       "children": [{"id": "first", "name": "First", "position": [1, 0, 1], "rotation": [0, 90, 0]}]},
      {"name": "Source", "position": [0, 0, -4]},
      {"id": "carrier", "name": "Carrier", "position": [0, 0, 6], "components": [
        {"type": "BackpackController", "fields": {"_downPoint": "back", "_isPlayer": false}},
        {"type": "TestCarrier", "fields": {"_backpack": "carrier"}}],
       "children": [{"id": "back", "name": "Back", "position": [0, 1, 0]}]})" +
                          view + "]}"));
    store = Find("Store")->GetComponent<Warehouse>();
    source = &Find("Source")->GetTransform();
    backpack = Find("Carrier")->GetComponent<BackpackController>();
    ASSERT_TRUE(store && source && backpack);
  }
  int Shown() {
    int n = 0;
    // Null entries are skipped before the object is touched, and each active item adds one.
    // Comparing this with ItemAmount tells hidden items from missing ones.
    for (const auto& item : store->Items()) n += item && item->GetGameObject().ActiveSelf();
    return n;
  }
};

// The tolerance absorbs the rounding that comes with the turned slot layout and with movement,
// where exact equality could fail.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

}  // namespace

TEST_F(WarehouseTest, SlotsFillAcrossThenDeepThenUpAndStopAtTheDisplayLimit) {
  Build(R"("_maxAmount": 20, "_maxVisualAmount": 7)");
  struct Case {
    int index;
    glm::vec3 at;
  };
  // With 2 across and 3 deep, index 5 is 5 % 2 = 1 step right and 5 / 2 = 2 steps forward: x = 1 +
  // 2 * 2 = 5 and z = 1 - 1 = 0. Index 6 = 2 * 3 starts the layer 0.5 higher. Index 9 is held to
  // the last visible slot, 7 - 1 = 6.
  const Case cases[] = {
      {0, {1, 0, 1}},    {1, {1, 0, 0}}, {2, {3, 0, 1}}, {5, {5, 0, 0}}, {6, {1, 0.5f, 1}},  // the next layer
      {9, {1, 0.5f, 1}},  // past the display limit: the top visible slot
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(store->GetSlotPosition(c.index), c.at)) << c.index;
}

TEST_F(WarehouseTest, ItemsPastTheDisplayLimitAreHiddenButCountedAndSaved) {
  Build(R"("_maxAmount": 10, "_maxVisualAmount": 4, "_id": "shelf", "_addToSave": true)");
  store->Fill(6, *source);
  EXPECT_EQ(store->ItemAmount(), 6);
  EXPECT_EQ(Shown(), 4);
  EXPECT_FALSE(store->Items()[4]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(store->Items()[5]->GetGameObject().ActiveSelf());
  EXPECT_EQ(Save().warehouses().Get("shelf"), 6);
  // Room is measured against the capacity and not the display limit: 10 - 6 = 4 free, and 6 / 10 =
  // 0.6 full.
  EXPECT_EQ(store->GetFreeCapacity(), 4);
  EXPECT_FLOAT_EQ(store->NormalizedFullness(), 0.6f);
}

TEST_F(WarehouseTest, AnItemThatFillsTheStoreWithDestroyIfMaxShrinksAway) {
  Build(R"("_maxAmount": 3)", true);
  int factory = 0;
  store->OnAddedFromFactory.Subscribe(this, [&factory] { ++factory; });
  // All three calls are alike, but only the third brings the count up to the capacity of 3, so
  // that is the one whose item goes away again.
  for (int i = 0; i < 3; ++i) store->AddItemManual(nullptr, 0.25f, source, false, true, glm::vec3(0.0f), {});
  // The event and the count include the third item at once, before any frame has run. Its removal
  // shows only in the checks after the second Run.
  EXPECT_EQ(factory, 3);
  EXPECT_EQ(store->ItemAmount(), 3);
  Run(0.1f);
  EXPECT_TRUE(Find("Full")->GetComponent<WarehouseMaxView>()->IsVisible());  // it was full for a moment
  Run(0.5f);
  EXPECT_EQ(store->ItemAmount(), 2);  // a full store shows one fewer than its capacity
  EXPECT_EQ(CoinCount(), 2);
  EXPECT_TRUE(Near(store->Items()[1]->GetTransform().Position(), store->GetSlotPosition(1)));
  EXPECT_FALSE(store->Items()[1]->Moving);
}

TEST_F(WarehouseTest, TheFullMarkerShowsWhenFullAndGoesWhenThereIsRoomAgain) {
  Build(R"("_maxAmount": 2)", true);
  auto* view = Find("Full")->GetComponent<WarehouseMaxView>();
  engine::Transform& marker = view->GetTransform();
  // The marker is hidden by a scale of zero. IsVisible changes at once, while the scale needs some
  // frames to follow, hence the Run before each later look at the scale.
  EXPECT_EQ(marker.LocalScale(), glm::vec3(0.0f));
  store->Fill(1, *source);
  EXPECT_FALSE(view->IsVisible());
  store->Fill(1, *source);
  EXPECT_TRUE(view->IsVisible());
  Run(1.0f);
  EXPECT_GE(marker.LocalScale().x, 1.0f);  // grown in and pulsing between 1 and 1.25
  EXPECT_LE(marker.LocalScale().x, 1.25f + 1e-4f);

  // Raising the capacity to 5 makes room for the 2 items already there, so the marker has to react
  // to a capacity change as well as to items coming and going.
  store->SetCapacity(5);  // room again
  EXPECT_FALSE(view->IsVisible());
  Run(0.5f);
  EXPECT_EQ(marker.LocalScale(), glm::vec3(0.0f));

  store->SetCapacity(2);
  store->Fill(1, *source);  // over full: shown again, then an item taken hides it
  EXPECT_TRUE(view->IsVisible());
  ASSERT_NE(store->RemoveFromWarehouse(), nullptr);
  EXPECT_FALSE(view->IsVisible());
}

TEST_F(WarehouseTest, LoadingRebuildsTheSavedCountWithoutChangingIt) {
  struct Case {
    int saved;  // -1: no entry
    int items;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{3, 3}}) {
    // The save outlives the scene within this test, so the entry of the previous round must go
    // before the case without one can be tried.
    Save().warehouses().Remove("shelf");
    if (c.saved >= 0) Save().warehouses()["shelf"] = c.saved;
    Build(R"("_maxAmount": 10, "_id": "shelf")");
    engine.Step(kFrame);  // loading happens on the first frame
    EXPECT_EQ(store->ItemAmount(), c.items) << c.saved;
    // The default of -1 tells a missing entry from a stored 0: loading must neither create an
    // entry nor alter one.
    EXPECT_EQ(Save().warehouses().Get("shelf", -1), c.saved) << c.saved;
    Run(0.5f);
    for (int i = 0; i < c.items; ++i)
      EXPECT_TRUE(
          Near(store->Items()[static_cast<std::size_t>(i)]->GetTransform().Position(), store->GetSlotPosition(i)));
    // The next round loads objects with the same names and ids, so this scene goes first.
    UnloadScene();
  }
}

TEST_F(WarehouseTest, AnItemTakenIntoABackpackRemembersItsStoreAndReturnsToIt) {
  Save().warehouses()["shelf"] = 2;
  Build(R"("_maxAmount": 10, "_id": "shelf", "_addToSave": true)");
  engine.Step(kFrame);
  ASSERT_EQ(store->ItemAmount(), 2);
  int removed = 0;
  store->OnItemRemoved.Subscribe(this, [&removed] { ++removed; });

  auto& carrier = *Find("Carrier")->GetComponent<backpacktest::TestCarrier>();
  bool landed = false;
  store->MoveFromWarehouse(carrier, [&landed] { landed = true; });
  // The count, the event, the save and the backpack are all checked before another frame runs: the
  // item changes owner at once and only its flight takes time.
  EXPECT_EQ(store->ItemAmount(), 1);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(Save().warehouses().Get("shelf"), 1);
  ASSERT_EQ(backpack->Items.size(), 1u);
  BackpackItem* item = backpack->Items[0].Get();
  EXPECT_EQ(item->LastWarehouse.Get(), store);
  Run(0.5f);
  EXPECT_TRUE(landed);
  // "Back" is the carrier's _downPoint, so the landed item now hangs under it and moves along with
  // the carrier.
  EXPECT_EQ(item->GetTransform().Parent(), &Find("Back")->GetTransform());

  // Back from the backpack into the store: out of the stack, into the next slot.
  EXPECT_TRUE(store->MoveToWarehouse(carrier));
  EXPECT_TRUE(backpack->Items.empty());
  EXPECT_EQ(store->ItemAmount(), 2);
  EXPECT_EQ(Save().warehouses().Get("shelf"), 2);
  Run(0.5f);
  EXPECT_TRUE(Near(item->GetTransform().Position(), store->GetSlotPosition(1)));
  EXPECT_FALSE(store->MoveToWarehouse(carrier));  // nothing left to give

  // An item handed back by itself jumps into the store it came from.
  BackpackItem* top = store->RemoveFromWarehouse();
  ASSERT_NE(top, nullptr);
  // Slot 1 is at (1, 0, 0). Putting the item well away from it makes the position check below
  // prove that the item really travelled back.
  top->GetTransform().SetPosition({0, 3, 6});
  top->ReturnToLastWarehouse();
  EXPECT_TRUE(top->Moving);
  Run(0.4f);
  EXPECT_FALSE(top->Moving);
  // One item stayed behind in slot 0, so the returning one gets index 1.
  EXPECT_EQ(store->GetItemIndex(*top), 1);
  EXPECT_TRUE(Near(top->GetTransform().Position(), store->GetSlotPosition(1)));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WarehouseTest, AnItemFromABackpackPastTheDisplayLimitLandsHiddenAndReportsItsLanding) {
  Save().warehouses()["shelf"] = 3;
  Build(R"("_maxAmount": 10, "_maxVisualAmount": 2, "_id": "shelf", "_addToSave": true)");
  engine.Step(kFrame);
  auto& carrier = *Find("Carrier")->GetComponent<backpacktest::TestCarrier>();
  store->MoveFromWarehouse(carrier);
  Run(0.5f);
  ASSERT_EQ(backpack->Items.size(), 1u);
  BackpackItem* item = backpack->Items[0].Get();
  int landed = 0;
  // Comparing addresses counts this very item only, and a counter instead of a flag would also
  // reveal a second report.
  store->OnItemAddedAfterMove.Subscribe(this, [&](BackpackItem& it) { landed += &it == item; });

  ASSERT_TRUE(store->MoveToWarehouse(carrier));
  EXPECT_TRUE(item->GetGameObject().ActiveSelf());  // shown on its way
  Run(0.5f);
  EXPECT_EQ(landed, 1);
  // Two items remained after the take, so this one returns at index 2, while a limit of 2 shows
  // only indices 0 and 1. It is hidden on landing and still counted.
  EXPECT_FALSE(item->GetGameObject().ActiveSelf());  // the third of a store that shows two
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(store->ItemAmount(), 3);
}
