#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/GameObject.h"
#include "game/Quests/QuestArrow.h"
#include "game/Quests/QuestBubble.h"
#include "game/Quests/QuestDirectionalArrow.h"
#include "game/Quests/QuestFollowingArrows.h"
#include "game/Quests/QuestMoneyEffectController.h"
#include "game/Quests/QuestTopDownArrow.h"
#include "game/Quests/QuestUpgradePlateArrow.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "tests/game/Quests/QuestLineFixture.h"

using namespace game;

namespace {

// The line's scene plus a 20 × 20 floor, a wall across the middle (x = 0, 8 long) between the
// player (x = -6) and the step's plate (x = 6), the player, a directional arrow and a trail.
struct QuestGuidanceTest : testsupport::QuestLineFixture {
  QuestFollowingArrows* trail = nullptr;
  engine::Transform* arrow = nullptr;

  void SetUp() override {
    QuestLineFixture::SetUp();
    engine::AssetDatabase::Of(engine).SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
    AddAsset<PlayerRefSO>("PlayerRef");
  }

  void BuildCampus(const std::string& extra = "") {
    Build(R"("_startQuestsLineOnInit": true)",
          R"(
      {"name": "Floor", "components": [{"type": "NavMeshSurface", "fields": {"_size": [20, 0.1, 20], "_center": [0, -0.05, 0]}}]},
      {"name": "Wall", "position": [0, 0.5, 0], "components": [{"type": "NavMeshObstacle", "fields": {"_size": [1, 1, 8]}}]},
      {"name": "Plate", "position": [6, 0, 0]},
      {"id": "player", "name": "Player", "position": [-6, 0, 0], "components": [
        {"type": "Player"}, {"type": "PlayerRefSetter", "fields": {"_scriptable": "PlayerRef"}}]},
      {"name": "Guide", "components": [
        {"type": "QuestDirectionalArrow", "fields": {"_questUpdatedEvent": "QuestUpdated", "_arrow": "dirArrow",
          "_player": "PlayerRef", "_questsControllerRef": "QuestsControllerRef", "_moneySo": "Money"}},
        {"type": "QuestFollowingArrows", "fields": {"_player": "PlayerRef", "_arrow": "QuestPathArrow", "_warmupAmount": 4,
          "_height": 0, "_questUpdatedEvent": "QuestUpdated", "_money": "Money", "_questsControllerRef": "QuestsControllerRef"}}],
       "children": [{"id": "dirArrow", "name": "DirArrow"}]})" +
              extra,
          0.0f);
    trail = Find("Guide")->GetComponent<QuestFollowingArrows>();
    arrow = &Find("DirArrow")->GetTransform();
  }
  int ShownArrows() const {
    int n = 0;
    for (const auto& a : trail->Arrows())
      if (a && a->GetGameObject().ActiveSelf() && a->IsShowing()) ++n;
    return n;
  }
};

const char* kBuyRoom = R"([{"QuestData": {"Name": "BuyRoom", "Condition": "Room", "IsEarn": true}}])";

}  // namespace

TEST_F(QuestGuidanceTest, ArrowsAtThePlayerHideWhileTheStepsPlateIsUnaffordable) {
  Catalogue(kBuyRoom, R"({"_items": [{"Progress": "Room", "Costs": [20]}]})");
  money->SetValue(5);
  BuildCampus();
  quests->SetTargetTransformByCondition(&TargetTransform("Plate"), "Room", 1, true);
  Run(0.5f);
  ASSERT_TRUE(controller->IsCurrentQuestData("BuyRoom"));
  // Announced before the target was registered: nothing to point at yet; a money change
  // re-reads the step, which has its target now.
  money->SetValue(19);
  Run(0.2f);
  EXPECT_FALSE(arrow->GetGameObject().ActiveSelf());
  EXPECT_EQ(ShownArrows(), 0);

  money->SetValue(20);  // covered: both come back
  Run(0.2f);
  EXPECT_TRUE(arrow->GetGameObject().ActiveSelf());
  EXPECT_NEAR(glm::distance(arrow->Position(), glm::vec3(-6, 0.5f, 0)), 1.5f, 0.05f);  // ahead of the player
  EXPECT_GT(ShownArrows(), 0);

  money->SetValue(19);  // short again
  Run(0.1f);
  EXPECT_FALSE(arrow->GetGameObject().ActiveSelf());
  EXPECT_EQ(ShownArrows(), 0);
}

// The arrow at the player faces the target at once, while the path arrows wait the step's
// BeforeDelay; near a target in view the arrow pops down, and up again farther off.
TEST_F(QuestGuidanceTest, TheArrowAtThePlayerFacesTheTargetAndHidesNearItInViewWhileThePathWaits) {
  Catalogue(R"([{"QuestData": {"Name": "BuyRoom", "Condition": "Room", "IsEarn": true, "BeforeDelay": 1}}])");
  BuildCampus(
      R"(, {"name": "Cam", "position": [6, 1, -10], "components": [{"type": "Camera", "fields": {"_isMain": true}}]})");
  quests->SetTargetTransformByCondition(&TargetTransform("Plate"), "Room", 1, true);
  engine::Transform& player = Find("Player")->GetTransform();
  auto facesTarget = [&] {
    glm::vec3 to = TargetTransform("Plate").Position() - arrow->Position();
    to.y = 0;
    return glm::dot(arrow->Forward(), glm::normalize(to)) > 0.99f;
  };
  Run(0.6f);
  EXPECT_TRUE(arrow->GetGameObject().ActiveSelf());
  EXPECT_TRUE(facesTarget());
  EXPECT_EQ(ShownArrows(), 0);
  Run(0.8f);
  EXPECT_GT(ShownArrows(), 0);

  player.SetPosition({-6, 0, 6});
  Run(0.2f);
  EXPECT_TRUE(facesTarget());
  player.SetPosition({4.5f, 0, 0});  // within 2 of a target in view
  Run(0.5f);
  EXPECT_LT(arrow->LocalScale().x, 0.01f);
  player.SetPosition({-6, 0, 0});
  Run(0.5f);
  EXPECT_GT(arrow->LocalScale().x, 0.95f);
}

TEST_F(QuestGuidanceTest, PathArrowsFollowTheNavigationCornersAroundAWall) {
  Catalogue(kBuyRoom);
  BuildCampus();
  quests->SetTargetTransformByCondition(&TargetTransform("Plate"), "Room", 1, true);
  money->SetValue(0);  // re-reads the step (no price: always covered)
  Run(1.0f);

  const auto& points = trail->Points();
  ASSERT_GE(points.size(), 10u);  // the way round is longer than the 12 m straight line
  // From the target's end, trimmed by 0.5 toward the next corner.
  EXPECT_NEAR(glm::distance(points.front(), glm::vec3(6, 0, 0)), 0.5f, 0.15f);
  bool goesRound = false;
  for (const glm::vec3& p : points) {
    EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 4.0f) << "point inside the wall at " << p.x << ", " << p.z;
    goesRound = goesRound || std::abs(p.z) >= 4.0f;
  }
  EXPECT_TRUE(goesRound);
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LE(glm::distance(points[i - 1], points[i]), 1.0f + 1e-3f);

  // One arrow per point but the first, on its point, facing back along the trail (toward the target).
  ASSERT_EQ(static_cast<std::size_t>(ShownArrows()), points.size() - 1);
  for (std::size_t k = 0; k + 2 < points.size(); ++k) {
    engine::Transform& t = trail->Arrows()[k]->GetTransform();
    EXPECT_LT(glm::distance(t.Position(), points[k + 1]), 0.05f);
    glm::vec3 back = points[k] - points[k + 1];
    back.y = 0;
    EXPECT_GT(glm::dot(t.Forward(), glm::normalize(back)), 0.99f);
  }
  EXPECT_GT(trail->Arrows().size(), 4u);  // more were made than the warm-up

  // Done: every arrow goes.
  Raise("Room");
  Run(0.5f);
  EXPECT_EQ(ShownArrows(), 0);
}

TEST_F(QuestGuidanceTest, ABubbleShowsWhenForcedAndGoesWithItsStep) {
  Catalogue(
      R"([{"QuestData": {"Name": "Gate", "Condition": "Gate"}}, {"QuestData": {"Name": "Done", "Condition": "Old"}},
                {"QuestData": {"Name": "Room", "Condition": "Room"}}])");
  Save().progress()["Old"] = 1;
  const std::string bubble = R"({"name": "%N%", "components": [{"type": "QuestBubble", "fields": {"_questName": "%N%",
      "_questList": "Quests", "_questsControllerRef": "QuestsControllerRef", "_bubble": "%N%Shape", "_progressEvent": "Progress"}}],
     "children": [{"id": "%N%Shape", "name": "%N%Shape"}]})";
  auto named = [&](std::string text, const std::string& n) {
    for (auto at = text.find("%N%"); at != std::string::npos; at = text.find("%N%")) text.replace(at, 3, n);
    return text;
  };
  BuildCampus(", " + named(bubble, "Gate") + ", " + named(bubble, "Done") + ", " + named(bubble, "Room"));
  Run(kFrame);
  EXPECT_EQ(Find("Done"), nullptr);  // its step was done before the scene started
  auto shown = [&](const std::string& n) { return Find(n)->GetComponent<QuestBubble>()->IsShown(); };
  Run(0.6f);  // the line forces Gate's bubble at its start
  EXPECT_TRUE(shown("Gate"));
  EXPECT_FALSE(shown("Room"));
  Run(6.0f);
  EXPECT_TRUE(shown("Gate"));
  Run(1.0f);
  EXPECT_FALSE(shown("Gate"));  // 7 s, then it hides

  Raise("Gate");  // the next step's bubble is forced; Gate's goes for good
  Run(1.0f);
  EXPECT_EQ(Find("Gate"), nullptr);
  EXPECT_TRUE(shown("Room"));
}

TEST_F(QuestGuidanceTest, TheMoneyEffectPaysExactlyTheRewardInPieces) {
  struct Case {
    int amount, reward;
  };
  for (const Case c : {Case{10, 47}, Case{5, 3}, Case{50, 100}}) {
    SCOPED_TRACE(std::to_string(c.amount) + " pieces of " + std::to_string(c.reward));
    Catalogue("[]");
    Build("",
          R"({"id": "hud", "name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"id": "start", "name": "Start", "components": [{"type": "RectTransform", "fields": {"_anchoredPosition": [0, -300]}}]},
        {"id": "counter", "name": "Counter", "components": [{"type": "RectTransform", "fields": {"_anchoredPosition": [300, 800]}}]}]},
      {"name": "Effect", "components": [{"type": "QuestMoneyEffectController", "fields": {"_moneyImg": "QuestMoneyImage",
        "_holder": "hud", "_moneyTarget": "counter", "_startPos": "start", "_moneySo": "Money"}}]})");
    money->SetValue(100);
    int changes = 0;
    engine::ScopedConnection counting = money->OnValueChanged.Subscribe(this, [&changes] { ++changes; });
    Find("Effect")->GetComponent<QuestMoneyEffectController>()->Play(c.amount, c.reward);
    Run(0.3f);
    EXPECT_EQ(money->Value(), 100);  // nothing before the first piece arrives
    Run(3.0f);
    EXPECT_EQ(money->Value(), 100 + c.reward);
    EXPECT_LE(changes, std::clamp(c.amount, 5, 20));
    Unload();
  }
}

// The pointer shows at the screen's edge while the target is off screen, turned toward it; after
// every quest update it is gone for a moment and then pops up again.
TEST_F(QuestGuidanceTest, TheScreenEdgePointerShowsForATargetOffScreenAndAgainAfterEachUpdate) {
  Catalogue(kBuyRoom);
  BuildCampus(
      R"(, {"name": "Cam", "position": [0, 1, -10], "components": [{"type": "Camera", "fields": {"_isMain": true}}]},
    {"name": "Far", "position": [60, 0, 0]},
    {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "QuestTargetArrowUI", "fields": {
      "_pointer": "pointer", "_questUpdatedEvent": "QuestUpdated", "_player": "PlayerRef"}}],
     "children": [{"id": "pointer", "name": "Pointer", "active": false, "components": [{"type": "RectTransform"}]}]})");
  Quest* quest = nullptr;
  QuestData* step = nullptr;
  updated->Subscribe(updated, [&](Quest* q, QuestData* s) {
    quest = q;
    step = s;
  });
  Run(0.2f);
  ASSERT_NE(step, nullptr);
  quests->SetTargetTransformByCondition(&TargetTransform("Far"), "Room", 1, true);
  engine::GameObject& pointer = *Find("Pointer");
  auto shown = [&pointer] { return pointer.ActiveSelf() && pointer.GetTransform().LocalScale().x > 0.95f; };
  Run(0.5f);
  EXPECT_TRUE(shown());
  // Straight to the right of the player: turned by -90 degrees in the screen.
  EXPECT_NEAR(std::remainder(pointer.GetTransform().EulerAngles().z + 90.0f, 360.0f), 0.0f, 0.5f);

  TargetTransform("Far").SetPosition({0, 1, 0});  // on screen
  Run(0.4f);
  EXPECT_FALSE(pointer.ActiveSelf());
  TargetTransform("Far").SetPosition({60, 0, 0});
  Run(0.4f);
  EXPECT_TRUE(shown());

  updated->Invoke(quest, step);
  Run(0.2f);
  EXPECT_EQ(pointer.GetTransform().LocalScale().x, 0.0f);
  Run(0.5f);
  EXPECT_TRUE(shown()) << "back after the pause";
}

TEST_F(QuestGuidanceTest, ThePlateArrowHidesWhileThePlayerStandsAtItAndGoesWithItsStep) {
  Catalogue(kBuyRoom);
  BuildCampus(
      R"(, {"id": "module", "name": "RoomModule", "position": [6, 0, 0], "components": [{"type": "UpgradeModule",
      "fields": {"_questList": "Quests", "_progress": "Room", "_onProgressUpdated": "Progress"}}]},
    {"name": "PlateArrow", "position": [6, 0, 0], "components": [{"type": "QuestUpgradePlateArrow", "fields": {
      "_upgradeModule": "module", "_questsControllerRef": "QuestsControllerRef", "_bubble": "bubble",
      "_progressEvent": "Progress", "_playerRef": "PlayerRef", "_minDistanceToHide": 2}}],
     "children": [{"id": "bubble", "name": "PlateBubble"}]})");
  auto* plateArrow = Find("PlateArrow")->GetComponent<QuestUpgradePlateArrow>();
  engine::Transform& player = Find("Player")->GetTransform();
  Run(0.5f);
  EXPECT_TRUE(plateArrow->IsShown());
  player.SetPosition({5, 0, 1.5f});  // within 2 of the arrow
  Run(0.5f);
  EXPECT_FALSE(plateArrow->IsShown());
  player.SetPosition({-6, 0, 0});
  Run(0.5f);
  EXPECT_TRUE(plateArrow->IsShown());

  Raise("Room");
  Run(0.5f);
  EXPECT_FALSE(plateArrow->IsShown());
  EXPECT_FALSE(Find("PlateBubble")->ActiveSelf());
}

// At the target of a later step: the arrow above it pops up when its step becomes current (after
// the step's BeforeDelay) and bobs down from where it is; the spinning arrow turns and bobs up
// from the start; both go when the step is done.
TEST_F(QuestGuidanceTest, TheArrowsAtATargetBobAndSpinAndGoWithTheirStep) {
  Catalogue(R"([{"QuestData": {"Name": "Gate", "Condition": "Gate"}},
                {"QuestData": {"Name": "Hall", "Condition": "Hall", "BeforeDelay": 0.5}}])");
  Build(R"("_startQuestsLineOnInit": true)", R"(
    {"name": "HallArrow", "position": [3, 0, 3], "components": [{"type": "QuestTopDownArrow", "fields": {
      "_questName": "Hall", "_questList": "Quests", "_questsControllerRef": "QuestsControllerRef", "_arrow": "down",
      "_questUpdatedEvent": "QuestUpdated", "_topDownMod": 1, "_tweenDuration": 0.5}}],
     "children": [{"id": "down", "name": "Down", "position": [0, 3, 0]}]},
    {"name": "Spinner", "components": [{"type": "QuestArrow", "fields": {"_questName": "Hall", "_questList": "Quests",
      "_questsControllerRef": "QuestsControllerRef", "_bubble": "spin", "_progressEvent": "Progress",
      "_rotateSpeed": 90, "_rotateDir": [0, 1, 0], "_upDownYMod": 1, "_upDownDuration": 0.5, "_upDownEase": "Linear"}}],
     "children": [{"id": "spin", "name": "Spin", "position": [0, 2, 0]}]})");
  auto* topDown = Find("HallArrow")->GetComponent<QuestTopDownArrow>();
  engine::Transform& down = Find("Down")->GetTransform();
  engine::Transform& spin = Find("Spin")->GetTransform();
  ASSERT_TRUE(controller->IsCurrentQuestData("Gate"));
  EXPECT_EQ(quests->FindQuestData("Hall")->Target.Get(), &Find("HallArrow")->GetTransform());
  auto heights = [this](engine::Transform& t, float seconds) {
    glm::vec2 range(1e9f, -1e9f);
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      engine.Step(kFrame);
      range = {std::min(range.x, t.Position().y), std::max(range.y, t.Position().y)};
    }
    return range;
  };
  const float turned = spin.EulerAngles().y;
  heights(spin, 0.25f);
  EXPECT_NEAR(spin.EulerAngles().y - turned, 22.5f, 2.0f);  // 90 degrees a second about its own y
  const glm::vec2 spun = heights(spin, 1.0f);
  EXPECT_NEAR(spun.x, 2.0f, 0.05f);
  EXPECT_NEAR(spun.y, 3.0f, 0.05f);
  EXPECT_FALSE(topDown->IsShown());  // not its step yet

  Raise("Gate");
  Run(0.3f);
  EXPECT_FALSE(topDown->IsShown());  // the step's BeforeDelay
  Run(0.7f);
  EXPECT_TRUE(topDown->IsShown());
  const glm::vec2 bob = heights(down, 1.2f);
  EXPECT_NEAR(bob.x, 2.0f, 0.05f);
  EXPECT_LE(bob.y, 3.0f + 1e-3f);

  Raise("Hall");
  Run(1.0f);
  EXPECT_EQ(Find("HallArrow"), nullptr);
  EXPECT_EQ(Find("Spinner"), nullptr);
}
