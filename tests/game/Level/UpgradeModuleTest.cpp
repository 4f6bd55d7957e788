#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Transform.h"
#include "engine/Ui/Text.h"
#include "game/Level/UpgradeModule.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Level/UpgradeFixture.h"

using upgradetest::kFrame;

namespace {

struct UpgradeModuleTest : upgradetest::UpgradeFixture {
  static std::string Cam(const std::string& id) {
    return R"({"id": ")" + id + R"(", "name": ")" + id +
           R"(", "active": false, "components": [{"type": "VirtualCamera"}]})";
  }
  bool Active(const std::string& name) { return Find(name)->ActiveSelf(); }
  bool PlateShown(const std::string& copy) { return Part(copy, "Plate")->ActiveSelf(); }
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
  int conditions = 0;
  Module("a")->OnCondition.Subscribe(Module("a"), [&conditions] { ++conditions; });
  EXPECT_FALSE(PlateShown("a"));
  EXPECT_FALSE(PlateShown("b"));

  Raise("Key");
  Run(kFrame);
  EXPECT_TRUE(Active("camA"));
  EXPECT_FALSE(Active("camB"));
  EXPECT_FALSE(PlateShown("a"));  // the plate appears at the middle of its shot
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
  auto state = [this] { return State{Active("Sign"), Active("Fence"), Active("Tower"), Active("Scaffold")}; };
  EXPECT_EQ(state(), (State{false, true, false, true}));  // locked
  EXPECT_FALSE(Active("LostSign"));                       // a counter without an unlock row never is available

  Raise("Key");  // no condition camera: shown at once, at its own scale
  EXPECT_EQ(state(), (State{true, false, false, true}));
  EXPECT_EQ(Find("Sign")->GetTransform().LocalScale(), glm::vec3(2.0f));
  const std::size_t listeners = Events().SubscriberCount();

  Raise("Tower");  // without a plate, level 1 is final
  EXPECT_EQ(state(), (State{false, false, true, false}));
  EXPECT_EQ(Events().SubscriberCount(), listeners - 1);
  EXPECT_FALSE(Active("LostSign"));
}

TEST_F(UpgradeModuleTest, TheBuyShotFollowsThePurchaseAndAModuleHiddenDuringItsShotStillFreesTheQueue) {
  Prices(R"({"_items": [{"Progress": "A", "Costs": [10, 20]}, {"Progress": "B", "Costs": [10]}]})");
  Unlocks(R"({"List": [{"Progress": "A"}, {"Progress": "B", "_conditions": [{"Progress": "A", "Level": 1}]}]})");
  Names(R"({"_items": []})");
  Money().SetValue(100);
  ASSERT_TRUE(Build(Cam("buyA") + ", " + Cam("camB") + ", " + PlateCopy("a", "A", 0, R"("_buyCam": "buyA")") + ", " +
                    PlateCopy("b", "B", 20, R"("_conditionCam": "camB")")));
  StepOn("a");
  int frames = 0;
  while (Save().GetProgress("A") == 0 && frames++ < 300) engine.Step(kFrame);
  ASSERT_EQ(Save().GetProgress("A"), 1);
  Run(kFrame * 2);
  EXPECT_TRUE(Active("buyA"));  // the buy shot first; B's condition shot waits for it
  EXPECT_FALSE(Active("camB"));
  EXPECT_EQ(Part("a", "Plate/Label/Cost")->GetComponent<engine::Text>()->GetText(), "20");
  Run(2.0f);
  EXPECT_FALSE(Active("buyA"));
  EXPECT_TRUE(Active("camB"));

  Find("b")->SetActive(false);  // hidden mid-shot: the view returns and the queue is freed
  Run(1.1f);
  EXPECT_FALSE(Active("camB"));
  EXPECT_FALSE(game::UpgradeWatcher::IsBlocked());
}
