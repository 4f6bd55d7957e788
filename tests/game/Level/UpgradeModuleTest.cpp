#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Core/Transform.h"
#include "engine/Ui/Text.h"
#include "game/Level/UpgradeModule.h"
#include "game/Utils/UpgradeWatcher.h"
#include "game/Visuals/RevealEffects.h"
#include "tests/game/Level/UpgradeFixture.h"

using upgradetest::kFrame;

namespace {

struct UpgradeModuleTest : upgradetest::UpgradeFixture {
  // The camera object starts inactive, so its active flag tells whether its shot is on. Id and
  // name are equal because modules refer to it by id while the tests find it by name.
  static std::string Cam(const std::string& id) {
    return R"({"id": ")" + id + R"(", "name": ")" + id +
           R"(", "active": false, "components": [{"type": "VirtualCamera"}]})";
  }
  bool Active(const std::string& name) { return Find(name)->ActiveSelf(); }
  bool PlateShown(const std::string& copy) { return Part(copy, "Plate")->ActiveSelf(); }
  // The counter is saved before the broadcast, so a listener that reads the save while handling
  // the event already sees the new level.
  void Raise(const std::string& progress) {
    Save().AddProgress(progress);
    Events().Invoke(progress);
  }
};

}  // namespace

TEST_F(UpgradeModuleTest, TwoModulesBecomingAvailableInOneBroadcastShowTheirConditionShotsOneAfterAnother) {
  Prices(R"({"_items": [{"Progress": "A", "Costs": [10]}, {"Progress": "B", "Costs": [10]}]})");
  Unlocks(R"({"List": [{"Progress": "A", "_conditions": [{"Progress": "Key", "Level": 1}]},
                      {"Progress": "B", "_conditions": [{"Progress": "Key", "Level": 1}]}]})");
  Names(R"({"_items": []})");
  // B would wait 2 s before its shot at level 0, but follows A within 5 s and skips the wait.
  ASSERT_TRUE(Build(Cam("camA") + ", " + Cam("camB") + ", " + PlateCopy("a", "A", 0, R"("_conditionCam": "camA")") +
                    ", " + PlateCopy("b", "B", 20, R"("_conditionCam": "camB", "_delayBeforeCondition": 2)")));
  // Subscribed after the build, so the count covers only what the broadcasts below cause.
  int conditions = 0;
  Module("a")->OnCondition.Subscribe(Module("a"), [&conditions] { ++conditions; });
  EXPECT_FALSE(PlateShown("a"));
  EXPECT_FALSE(PlateShown("b"));

  Raise("Key");
  Run(kFrame);
  EXPECT_TRUE(Active("camA"));
  EXPECT_FALSE(Active("camB"));
  EXPECT_FALSE(PlateShown("a"));  // the plate appears at the middle of its shot
  // A shot lasts about 1 s. At 0.55 s A is past its middle, at 1.05 s A is over and B's camera is
  // on, at 1.6 s B is past its middle and at 2.1 s both are done. Had B kept its 2 s wait, its
  // camera would still be off at 1.05 s.
  Run(0.55f);
  EXPECT_TRUE(PlateShown("a"));
  EXPECT_LT(Part("a", "Plate")->GetTransform().LocalScale().x, 1.2f);  // popping in from zero
  EXPECT_EQ(conditions, 1);
  EXPECT_FALSE(PlateShown("b"));
  Run(0.5f);
  EXPECT_FALSE(Active("camA"));
  EXPECT_TRUE(Active("camB"));
  Run(0.55f);
  EXPECT_TRUE(PlateShown("b"));
  Run(0.5f);
  EXPECT_FALSE(Active("camB"));
  EXPECT_FALSE(game::UpgradeWatcher::IsBlocked());
  EXPECT_EQ(Part("a", "Plate")->GetTransform().LocalScale(), glm::vec3(1.0f));

  Raise("Other");  // shown once: a later broadcast plays no shot again
  Run(kFrame);
  EXPECT_FALSE(Active("camA"));
  EXPECT_EQ(conditions, 1);
}

TEST_F(UpgradeModuleTest, AModuleWithoutAPlateGoesFromLockedToAvailableToFinalAndStopsListening) {
  // No price or name table is loaded, because without an UpgradePlate nothing in this scene refers
  // to one.
  Unlocks(R"({"List": [{"Progress": "Tower", "_conditions": [{"Progress": "Key", "Level": 1}]}]})");
  const std::string module = R"({"name": "Module", "components": [{"type": "UpgradeModule", "fields": {
      "_progress": "Tower", "_onProgressUpdated": "ProgressEvent", "_unlockList": "TestUnlocks", "_pop": false,
      "_showOnCondition": ["sign"], "_hideOnCondition": ["fence"], "_showOnUnlock": ["tower"], "_hideOnUnlock": ["scaffold"]}}]},
    {"id": "sign", "name": "Sign", "scale": [2, 2, 2]}, {"id": "fence", "name": "Fence"},
    {"id": "tower", "name": "Tower"}, {"id": "scaffold", "name": "Scaffold"},
    {"name": "Lost", "components": [{"type": "UpgradeModule", "fields": {
      "_progress": "Lost", "_onProgressUpdated": "ProgressEvent", "_unlockList": "TestUnlocks", "_showOnCondition": ["lostSign"]}}]},
    {"id": "lostSign", "name": "LostSign"})";
  ASSERT_TRUE(Build(module));
  using State = std::vector<bool>;
  // The order is shown on condition, hidden on condition, shown on unlock, hidden on unlock. The
  // last step, from {1,0,0,1} to {0,0,1,0}, also takes the sign away again while the fence stays
  // hidden.
  auto state = [this] { return State{Active("Sign"), Active("Fence"), Active("Tower"), Active("Scaffold")}; };
  EXPECT_EQ(state(), (State{false, true, false, true}));  // locked
  EXPECT_FALSE(Active("LostSign"));                       // a counter without an unlock row never is available

  Raise("Key");  // no condition camera: shown at once, at its own scale
  EXPECT_EQ(state(), (State{true, false, false, true}));
  EXPECT_EQ(Find("Sign")->GetTransform().LocalScale(), glm::vec3(2.0f));
  // The fixture's own recorder listens on this channel too, so the test compares with a count
  // taken just before the unlock instead of a fixed number.
  const std::size_t listeners = Events().SubscriberCount();

  Raise("Tower");  // without a plate, level 1 is final
  EXPECT_EQ(state(), (State{false, false, true, false}));
  EXPECT_EQ(Events().SubscriberCount(), listeners - 1);
  EXPECT_FALSE(Active("LostSign"));
}

TEST_F(UpgradeModuleTest, TheBuyShotFollowsThePurchaseAndAModuleHiddenDuringItsShotStillFreesTheQueue) {
  // A has two costs so that its plate is still there after the first purchase and can show 20. B
  // needs A at level 1, so the same purchase also makes B available and both shots compete for the
  // queue.
  Prices(R"({"_items": [{"Progress": "A", "Costs": [10, 20]}, {"Progress": "B", "Costs": [10]}]})");
  Unlocks(R"({"List": [{"Progress": "A"}, {"Progress": "B", "_conditions": [{"Progress": "A", "Level": 1}]}]})");
  Names(R"({"_items": []})");
  Money().SetValue(100);
  ASSERT_TRUE(Build(Cam("buyA") + ", " + Cam("camB") + ", " + PlateCopy("a", "A", 0, R"("_buyCam": "buyA")") + ", " +
                    PlateCopy("b", "B", 20, R"("_conditionCam": "camB")")));
  StepOn("a");
  // Stepping stops on the first frame with the new level, so the checks start right at the buy
  // shot. The 300 frame cap makes a purchase that never comes fail the assertion instead of
  // looping forever.
  int frames = 0;
  while (Save().GetProgress("A") == 0 && frames++ < 300) engine.Step(kFrame);
  ASSERT_EQ(Save().GetProgress("A"), 1);
  Run(kFrame * 2);
  EXPECT_TRUE(Active("buyA"));  // the buy shot first; B's condition shot waits for it
  EXPECT_FALSE(Active("camB"));
  EXPECT_EQ(Part("a", "Plate/Label/Cost")->GetComponent<engine::Text>()->GetText(), "20");
  // This time has to land inside B's shot: late enough for the buy shot to be over, early enough
  // that B can still be hidden in the middle of its own.
  Run(2.0f);
  EXPECT_FALSE(Active("buyA"));
  EXPECT_TRUE(Active("camB"));

  Find("b")->SetActive(false);  // hidden mid-shot: the view returns and the queue is freed
  Run(1.1f);
  EXPECT_FALSE(Active("camB"));
  EXPECT_FALSE(game::UpgradeWatcher::IsBlocked());
}

// What a purchase shows is drawn popping in, its object whole at once; what was bought before the
// scene started is simply there.
TEST_F(UpgradeModuleTest, APurchaseDrawsWhatItShowsPoppingInWhileTheGameHasItWhole) {
  Unlocks(R"({"List": [{"Progress": "Tower", "_conditions": []}, {"Progress": "Hut", "_conditions": []},
                      {"Progress": "Old", "_conditions": []}]})");
  Save().progress()["Old"] = 1;
  auto module = [](const std::string& progress, const std::string& shown, bool pop) {
    return R"({"name": ")" + progress + R"(Module", "components": [{"type": "UpgradeModule", "fields": {
      "_progress": ")" +
           progress + R"(", "_onProgressUpdated": "ProgressEvent", "_unlockList": "TestUnlocks",
      "_pop": )" +
           (pop ? "true" : "false") + R"(, "_showOnUnlock": [")" + shown + R"("]}}]},
      {"id": ")" +
           shown + R"(", "name": ")" + shown + R"("})";
  };
  ASSERT_TRUE(
      Build(module("Tower", "tower", true) + ", " + module("Hut", "hut", false) + ", " + module("Old", "old", true)));
  std::vector<game::RevealEffects::Drawn> drawn;
  game::RevealEffects::Active(drawn);
  EXPECT_TRUE(drawn.empty()) << "the school bought before is not revealed again";

  Raise("Tower");
  Raise("Hut");
  ASSERT_TRUE(Active("tower"));
  ASSERT_TRUE(Active("hut"));
  std::vector<float> scales;
  for (int frame = 0; frame < 40; ++frame) {
    Run(kFrame);
    game::RevealEffects::Active(drawn);
    if (drawn.empty()) break;
    ASSERT_EQ(drawn.size(), 1u) << "a module that does not pop shows its object plainly";
    EXPECT_EQ(drawn[0].transform, &Find("tower")->GetTransform());
    scales.push_back(drawn[0].scale);
    EXPECT_EQ(Find("tower")->GetTransform().LocalScale(), glm::vec3(1.0f));
  }
  ASSERT_GT(scales.size(), 10u);
  EXPECT_LT(scales.front(), 0.3f);
  EXPECT_NEAR(*std::max_element(scales.begin(), scales.end()), 1.1f, 0.02f);
  EXPECT_TRUE(drawn.empty()) << "over within the reveal's time";
}

// A restart gives back the state each bought level had live: the objects hidden when a condition
// first held stay hidden while the next level's condition is unmet, and once the last is bought.
TEST_F(UpgradeModuleTest, ARestartGivesBackWhatEachBoughtLevelShowedAndHid) {
  Prices(R"({"_items": [{"Progress": "A", "Costs": [10, 20]}]})");
  Unlocks(R"({"List": [{"Progress": "A", "_conditions": [{"Progress": "Key", "Level": 1},
                                                        {"Progress": "Key", "Level": 2}]}]})");
  Names(R"({"_items": []})");
  const std::string scene =
      PlateCopy("a", "A", 0, R"("_hideOnCondition": ["fence"], "_showOnUnlock": ["hall"], "_pop": false)") +
      R"(, {"id": "fence", "name": "Fence"}, {"id": "hall", "name": "Hall", "active": false})";
  using Shown = std::vector<bool>;
  auto state = [this] { return Shown{Active("Fence"), Active("Hall"), PlateShown("a")}; };
  ASSERT_TRUE(Build(scene));
  EXPECT_EQ(state(), (Shown{true, false, false}));

  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Raise("Key");  // the condition of this level holds: the fence goes, the plate comes
    Run(0.5f);
    EXPECT_EQ(state(), (Shown{false, level > 1, true}));
    Module("a")->Unlock();
    Run(0.5f);
    const Shown live = state();
    EXPECT_EQ(live, (Shown{false, true, false}));  // the next condition is unmet, or there is none

    ASSERT_TRUE(Save().SaveToDefaultPath());
    UnloadScene();
    game::SaveFile::DestroyInstance();  // the restart reads the save from the disk
    Save().CreateCachedLevelData();
    ASSERT_TRUE(Build(scene));
    EXPECT_EQ(state(), live);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The wait before a condition shot is taken only at its level; a purchase arms the shot again for
// the next level, which plays when that level's condition comes.
TEST_F(UpgradeModuleTest, TheConditionShotWaitsOnlyAtItsLevelAndAPurchaseArmsTheNextOne) {
  Prices(R"({"_items": [{"Progress": "A", "Costs": [10, 20]}]})");
  Unlocks(R"({"List": [{"Progress": "A", "_conditions": [{"Progress": "Key", "Level": 1},
                                                        {"Progress": "Key", "Level": 2}]}]})");
  Names(R"({"_items": []})");
  ASSERT_TRUE(Build(Cam("camA") + ", " + PlateCopy("a", "A", 0, R"("_conditionCam": "camA", "_delayBeforeCondition": 1,
                                                                   "_levelToDelay": 0, "_canSkipDelay": false)")));
  Raise("Key");
  Run(0.8f);
  EXPECT_FALSE(Active("camA"));  // the wait at level 0
  Run(0.4f);
  EXPECT_TRUE(Active("camA"));
  Run(1.1f);
  EXPECT_FALSE(Active("camA"));
  EXPECT_TRUE(PlateShown("a"));

  Module("a")->Unlock();  // no buy camera: armed at once; level 2's condition is not met yet
  Run(0.5f);
  EXPECT_FALSE(PlateShown("a"));
  Raise("Key");
  Run(kFrame * 2);
  EXPECT_TRUE(Active("camA")) << "a purchase arms the next level's shot, played without the wait";
  EXPECT_TRUE(PlateShown("a"));  // a bought counter's broadcast shows it at once
}
