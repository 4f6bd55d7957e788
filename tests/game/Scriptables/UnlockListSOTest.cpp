/*
 * Checks the data assets that decide whether the next level of a progress is open, by conditions
 * on other progresses or by the player's level, and the one that gives upgrades their shown names.
 * Each test builds its assets from JSON inside the engine of the state fixture. The condition
 * tests also set counters in the save, since the unlock list takes its answer from there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/Scriptables/ProgressListSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "tests/engine/Support/LoadFields.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

struct UnlockListSOTest : testsupport::StateFixture {
  // Removes the entry first so that the count starts afresh. A value of 0 or less leaves the
  // progress with no entry, which is not the same as an entry holding 0.
  void Set(const std::string& progress, int value) {
    Save().progress().Remove(progress);
    for (int i = 0; i < value; ++i) Save().AddProgress(progress);
  }
  // The engine's asset database owns the asset, so the reference must not be used after the
  // fixture's engine is gone.
  template <class T>
  T& Loaded(const std::string& name, const char* json) {
    T& asset = AddAsset<T>(name);
    EXPECT_EQ(testsupport::LoadFields(asset, json), "");
    return asset;
  }
};

}  // namespace

TEST_F(UnlockListSOTest, ConditionOfTheNextLevelByTheCounter) {
  // The later Room row has no conditions and would unlock every level if it were used, so the
  // failing Room cases also prove that the first row wins.
  auto& unlocks = Loaded<UnlockListSO>("Unlocks", R"({"List": [
      {"Progress": "Room", "_conditions": [{"Progress": "Gate"}, {"Progress": "Gate", "Level": 3}]},
      {"Progress": "Hall", "_conditions": [{"Progress": ""}, {"Progress": "Gate", "Level": 0}]},
      {"Progress": "Free"},
      {"Progress": "Room", "_conditions": []}]})");
  struct Case {
    const char* progress;
    int counter, gate;
    bool gateEntry;  // whether "Gate" has an entry in the save at all
    bool holds;
  };
  // The counter picks the condition: Room at 1 uses the second entry and needs Gate at 3, so Gate
  // 1 fails and Gate 3 holds. Counter 7 is past the end and falls back to that same last entry.
  const std::vector<Case> cases = {
      {"Room", 0, 0, false, false}, {"Room", 0, 1, true, true},  {"Room", 1, 1, true, false},
      {"Room", 1, 3, true, true},   {"Room", 7, 2, true, false}, {"Room", 7, 3, true, true},  // last entry holds beyond
      {"Hall", 0, 0, false, true},   // an empty progress unlocks that level
      {"Hall", 1, 0, false, false},  // level 0 of a progress never raised still fails
      {"Hall", 1, 0, true, true},    // ... but holds once the entry exists
      {"Free", 4, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << " at " << c.counter << ", Gate " << c.gate);
    Save().progress().Clear();
    Set(c.progress, c.counter);
    // Indexing creates the entry even for 0, which sets up the case of a progress that is present
    // but not raised.
    if (c.gateEntry) Save().progress()["Gate"] = c.gate;
    EXPECT_EQ(unlocks.HasCondition(c.progress, false), c.holds);
  }
  // A progress without a row gets the caller's second argument back as its answer.
  EXPECT_TRUE(unlocks.HasCondition("Nowhere", true));
  EXPECT_FALSE(unlocks.HasCondition("Nowhere", false));
  EXPECT_EQ(unlocks.List[0].GetConditions().size(), 2u);
}

TEST_F(UnlockListSOTest, PlayerLevelGate) {
  auto& levels = Loaded<UpgradesUnlockLevelsSO>("Levels", R"({"_items": [
      {"Progress": "Broom", "PlayerLevelsToUnlock": [1, 3, 5]},
      {"Progress": "Any"}]})");
  const UpgradesUnlockLevelItem* broom = levels.GetItem("Broom");
  ASSERT_NE(broom, nullptr);
  struct Case {
    int counter, playerLevel;
    bool locked;
    int label;
  };
  // The counter, clamped to 0..2, picks the required level, and the player's level counts from 0.
  // At counter 1 the requirement is 3: player level 1 stands for 2 and is locked, player level 2
  // stands for 3 and is open. Counters 9 and -1 use the last and the first requirement.
  const std::vector<Case> cases = {
      {0, 0, false, 1}, {1, 1, true, 3}, {1, 2, false, 3}, {2, 3, true, 5}, {9, 4, false, 5}, {-1, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", player level " << c.playerLevel);
    EXPECT_EQ(broom->IsLocked(c.counter, c.playerLevel), c.locked);
    EXPECT_EQ(broom->LockLabelLevel(c.counter), c.label);
  }
  EXPECT_FALSE(levels.GetItem("Any")->IsLocked(3, 0));  // no requirement
  EXPECT_EQ(levels.GetItem("None"), nullptr);
}

TEST_F(UnlockListSOTest, PlateNamesByFirstRowOrEmpty) {
  auto& names = Loaded<UpgradePlateNamesSO>("Names", R"({"_items": [
      {"Name": "Study desk", "Progress": "Desk"}, {"Name": "Second", "Progress": "Desk"}]})");
  EXPECT_EQ(names.GetName("Desk"), "Study desk");
  EXPECT_EQ(names.GetName("Board"), "");
}

TEST_F(UnlockListSOTest, FillWithProgressesAddsMissingRows) {
  auto& unlocks =
      Loaded<UnlockListSO>("Unlocks", R"({"List": [{"Progress": "Desk", "_conditions": [{"Progress": "A"}]}]})");
  auto& names = Loaded<UpgradePlateNamesSO>("Names", R"({"_items": [{"Name": "Study desk", "Progress": "Desk"}]})");
  ProgressListSO& list = AddAsset<ProgressListSO>("Progresses");
  list.Add("Desk");
  list.Add("Board");
  // With false both calls must leave the assets as they are, so the same list can be used again
  // below with true.
  unlocks.FillWithProgresses(list, false);
  names.FillWithProgresses(list, false);
  EXPECT_EQ(unlocks.List.size(), 1u);
  EXPECT_EQ(names.GetName("Board"), "");

  unlocks.FillWithProgresses(list, true);
  names.FillWithProgresses(list, true);
  ASSERT_EQ(unlocks.List.size(), 2u);
  EXPECT_EQ(unlocks.List[1].Progress, "Board");
  EXPECT_TRUE(unlocks.List[1].GetConditions().empty());
  EXPECT_EQ(unlocks.List[0].GetConditions().size(), 1u);  // an existing row is left alone
  // A row added by the fill takes the progress name as its shown name until someone edits it.
  EXPECT_EQ(names.GetName("Board"), "Board");
  EXPECT_EQ(names.GetName("Desk"), "Study desk");
}
