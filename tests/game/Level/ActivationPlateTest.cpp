#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Camera.h"
#include "engine/Services/ScriptedInput.h"
#include "engine/Ui/Image.h"
#include "game/Level/ActivationPlate.h"
#include "game/Units/Leader.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"

using game::ActivationPlate;
using game::ILeader;

namespace {

constexpr float kFrame = 1 / 60.0f;

// The cast to a reference throws std::bad_cast if the leader's object is not a Component, so a
// wrong object fails the test rather than yielding an empty name.
std::string NameOf(ILeader& l) { return dynamic_cast<engine::Component&>(l.AsObject()).GetGameObject().GetName(); }

// A 2 × 2 plate at the origin with its bar, and two leaders (the player and a worker allowed to
// lead "Cooking") waiting 10 units away. Every event of the plate is written to `events`.
struct ActivationPlateTest : ::testing::Test {
  engine::Engine engine;
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  ActivationPlate* plate = nullptr;
  engine::Image* bar = nullptr;
  std::vector<std::string> events;
  engine::Scene* scene = nullptr;
  int scenes = 0;

  void Build(std::string plateFields = "{}") {
    plateFields.insert(1,
                       std::string(R"("_bar": "bar", "_barParent": "holder")") + (plateFields.size() > 2 ? ", " : ""));
    const std::string leader =
        R"({"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},)";
    if (scene) {  // one scene at a time: the last one goes first
      engine.Scenes().UnloadSceneAsync(scene->Name());
      Run(0.1f);
    }
    scene = testsupport::LoadSceneText(
        engine,
        R"({"objects": [
      {"name": "Plate", "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
                                       {"type": "ActivationPlate", "fields": )" +
            plateFields + R"(}],
       "children": [{"id": "holder", "name": "Holder", "components": [{"type": "PopTransform"}],
                     "children": [{"id": "bar", "name": "Bar", "components": [{"type": "Image", "fields": {"_type": "Filled"}}]}]}]},
      {"name": "Player", "position": [10, 0, 0], "components": [)" +
            leader + R"( {"type": "Leader", "fields": {"_isPlayer": true}}]},
      {"name": "Worker", "position": [-10, 0, 0], "components": [)" +
            leader + R"( {"type": "Leader", "fields": {"_allowedActivitiesToTake": ["Cooking"]}}]}]})",
        "Plate" + std::to_string(++scenes));
    plate = testsupport::FindComponent<ActivationPlate>(engine, "Plate");
    bar = testsupport::FindComponent<engine::Image>(engine, "Bar");
    ASSERT_TRUE(plate && bar);
    plate->OnActivated.Subscribe(this, [this](ILeader& l) { events.push_back("activated:" + NameOf(l)); });
    plate->OnEntered.Subscribe(this, [this](ILeader& l) { events.push_back("entered:" + NameOf(l)); });
    plate->OnLeaderLeaved.Subscribe(this, [this](ILeader& l) { events.push_back("left:" + NameOf(l)); });
    plate->OnLeaved.Subscribe(this, [this] { events.push_back("leaved"); });
    plate->OnActivationStarted.Subscribe(this, [this] { events.push_back("started"); });
  }
  void Move(const std::string& name, float x) {
    testsupport::FindObject(engine, name)->GetTransform().SetPosition({x, 0, 0});
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  using Events = std::vector<std::string>;
};

}  // namespace

TEST_F(ActivationPlateTest, OneLeaderFillsTheBarThenActivatesOnceAndLeavingResetsIt) {
  Build();
  Move("Player", 0);
  Run(0.5f);
  EXPECT_EQ(Take(), (Events{"entered:Player", "started"}));
  // 0.5 s of a 0.75 s fill is about 0.67; the wide bounds absorb the frames spent on detecting
  // contact.
  EXPECT_GT(bar->FillAmount(), 0.5f);
  EXPECT_LT(bar->FillAmount(), 0.8f);

  Run(1.0f);  // full at 0.75 s, and only once while standing
  EXPECT_EQ(Take(), (Events{"activated:Player"}));
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);

  Move("Player", 10);
  Run(0.1f);
  EXPECT_EQ(Take(), (Events{"left:Player", "leaved"}));
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.0f);  // an activated plate resets at once

  // Left before activation, the fill is kept and drains (up to three frame times per frame).
  Move("Player", 0);
  Run(0.5f);
  Move("Player", 10);
  Run(0.05f);
  const float kept = plate->Progress();
  EXPECT_GT(kept, 0.3f);
  Run(0.1f);
  // 0.1 s of draining at triple speed removes 0.3 s of progress; the clamp covers a `kept` barely
  // above that.
  EXPECT_NEAR(plate->Progress(), std::max(0.0f, kept - 0.3f), 0.02f);
  Run(0.5f);
  EXPECT_EQ(plate->Progress(), 0.0f);
  Take();

  Move("Player", 0);  // a new entry activates again
  Run(1.0f);
  EXPECT_EQ(Take(), (Events{"entered:Player", "started", "activated:Player"}));
}

TEST_F(ActivationPlateTest, TwoLeadersAreBothActivatedAndTheHeldScreenDoesNotStopThem) {
  Build(R"({"_checkForActivity": true, "_activityType": "Cooking"})");
  input.SetPointerHeld(true);
  // At 0.4 and -0.4 the capsules of radius 0.3 both fit on the plate, which reaches 1 unit each
  // way, without overlapping.
  Move("Player", 0.4f);
  Move("Worker", -0.4f);
  Run(1.0f);
  Events e = Take();
  // Two entries, one start and two activations. The order of the two entries is left open, so the
  // first activation, at index 3, is matched to whoever entered first.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[3], "activated:" + std::string(e[0] == "entered:Player" ? "Player" : "Worker"));
  EXPECT_EQ(std::count(e.begin(), e.end(), "activated:Player"), 1);
  EXPECT_EQ(std::count(e.begin(), e.end(), "activated:Worker"), 1);

  Move("Worker", -10);  // one of two leaves: the plate stays occupied
  Run(0.1f);
  // No "leaved" here: that event marks the plate becoming empty, not a single leader going.
  EXPECT_EQ(Take(), (Events{"left:Worker"}));
  EXPECT_TRUE(plate->IsOccupied());

  // Back onto the plate the player keeps activated: the bar is full, so it is activated at once
  // (it would otherwise wait there for good: the plate never empties to fill again).
  Move("Worker", -0.4f);
  Run(0.1f);
  EXPECT_EQ(Take(), (Events{"entered:Worker", "activated:Worker"}));
  Run(0.5f);
  EXPECT_TRUE(Take().empty()) << "once per entry, as for the first leader";
}

TEST_F(ActivationPlateTest, ThePlayerAloneHoldingTheScreenFreezesTheBar) {
  Build();
  input.SetPointerHeld(true);
  Move("Player", 0);
  Run(0.5f);
  EXPECT_EQ(Take(), (Events{"entered:Player"}));  // not started while held
  EXPECT_EQ(bar->FillAmount(), 0.0f);

  input.SetPointerHeld(false);
  Run(0.3f);
  const float fill = bar->FillAmount();
  EXPECT_GT(fill, 0.3f);
  input.SetPointerHeld(true);
  Run(0.5f);
  EXPECT_FLOAT_EQ(bar->FillAmount(), fill);
  input.SetPointerHeld(false);
  // 0.3 s before the hold plus 0.6 s now passes 0.75 s. Had the hold reset the bar, 0.6 s alone
  // would not activate it.
  Run(0.6f);
  EXPECT_EQ(Take(), (Events{"started", "activated:Player"}));
}

TEST_F(ActivationPlateTest, ATouchExitsAnActivatedPlateUntilThePlayerStepsOffAndOn) {
  Build(R"({"_exitOnTouch": true, "_activationTime": 0})");
  Move("Player", 0);
  Run(0.05f);
  EXPECT_EQ(Take(),
            (Events{"entered:Player", "started", "activated:Player"}));  // no fill time: the first occupied frame
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);

  input.SetPointerHeld(true);
  engine.Step(kFrame);
  EXPECT_EQ(Take(), (Events{"leaved"}));
  EXPECT_EQ(bar->FillAmount(), 0.0f);
  input.SetPointerHeld(false);
  Run(0.5f);  // still standing on it, but not taken again
  EXPECT_TRUE(Take().empty());

  Move("Player", 10);
  Run(0.1f);
  EXPECT_TRUE(Take().empty());  // the leaving contact of an exited plate is ignored
  Move("Player", 0);
  Run(0.05f);
  EXPECT_EQ(Take(), (Events{"entered:Player", "started", "activated:Player"}));
}

TEST_F(ActivationPlateTest, WhoIsAcceptedFollowsTheSwitches) {
  struct Case {
    const char* fields;
    bool player, worker;
  };
  // The activity check restricts the worker but not the player: "Eating" is outside the worker's
  // allowed list, yet the player still enters.
  for (const Case c : {Case{"{}", true, true}, Case{R"({"_onlyForPlayer": true})", true, false},
                       Case{R"({"_onlyForWorkers": true})", false, true},
                       Case{R"({"_checkForActivity": true, "_activityType": "Eating"})", true, false},
                       Case{R"({"_checkForActivity": true, "_activityType": "Cooking"})", true, true},
                       Case{R"({"_checkForAllowedGms": true})", true, false}}) {
    SCOPED_TRACE(c.fields);
    events.clear();
    Build(c.fields);
    Move("Player", 0.4f);
    Move("Worker", -0.4f);
    Run(0.1f);
    const Events e = Take();
    // Counting only entries keeps the result independent of start events and of anything logged
    // while Build unloads the preceding case's scene.
    EXPECT_EQ(std::count(e.begin(), e.end(), "entered:Player"), c.player ? 1 : 0);
    EXPECT_EQ(std::count(e.begin(), e.end(), "entered:Worker"), c.worker ? 1 : 0);
  }
}

TEST_F(ActivationPlateTest, ACustomFillShowsWhileThePlateCannotActivate) {
  Build(R"({"_defaultFill": "ring", "_redFill": "ring_red"})");
  plate->CanActivate = false;
  plate->SetCustomFill(0.4f);
  EXPECT_EQ(bar->Sprite(), "ring_red");
  Move("Player", 0);
  Run(0.1f);
  // 0.1 s at 2 per second gives 0.2; the tolerance is slightly more than one frame's rise of
  // 0.033.
  EXPECT_NEAR(bar->FillAmount(), 0.2f, 0.04f);  // rises at 2 per second
  Run(1.0f);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.4f);
  EXPECT_EQ(Take(), (Events{"entered:Player", "started"}));

  // Enough money again: the fraction counts on as seconds toward the fill time.
  plate->SetCustomFill(0);
  EXPECT_EQ(bar->Sprite(), "ring");
  plate->CanActivate = true;
  // The 0.4 shown counts as 0.4 s, so 0.3 s more makes 0.7, still short of 0.75; the following 0.1
  // s crosses it.
  Run(0.3f);
  EXPECT_TRUE(Take().empty());
  Run(0.1f);
  EXPECT_EQ(Take(), (Events{"activated:Player"}));
}

TEST_F(ActivationPlateTest, AHiddenPlateForgetsItsLeadersAndTakesThemAgainWhenShown) {
  Build();
  Move("Player", 0);
  Run(0.2f);
  Take();
  plate->GetGameObject().SetActive(false);  // its collider leaves without a leaving contact
  // Checked before any frame is stepped: deactivating the object must clear the bar immediately.
  EXPECT_EQ(bar->FillAmount(), 0.0f);
  Run(0.1f);
  plate->GetGameObject().SetActive(true);
  Run(1.0f);
  // The log spans the hiding too, so this also shows that hiding reports neither "left:Player" nor
  // "leaved".
  EXPECT_EQ(Take(), (Events{"entered:Player", "started", "activated:Player"}));
}

TEST_F(ActivationPlateTest, ContinuousActivationFiresEveryFrameAlsoWhileHeld) {
  Build(R"({"_allowContinuesActivation": true, "_activationTime": 0})");
  Move("Player", 0);
  Run(0.05f);
  Take();
  input.SetPointerHeld(true);
  // Steps are counted directly because the expectation is one activation per frame, five in all.
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  EXPECT_EQ(Take(), Events(5, "activated:Player"));
}

TEST_F(ActivationPlateTest, ALeaderDestroyedOnThePlateLeavesIt) {
  Build();
  Move("Player", 0);
  Run(0.2f);
  Take();
  engine.Destroy(testsupport::FindObject(engine, "Player"));
  Run(0.1f);
  // The plate reports that it is empty, but names no leader, since the player's object is already
  // destroyed.
  EXPECT_EQ(Take(), (Events{"leaved"}));
  EXPECT_FALSE(plate->IsOccupied());
}

namespace {

// A plate seen from the game's high camera (18 m up, 55° down, as the campus follows the player)
// and the player walking up to it from the camera's side.
struct PlateSeenFromAbove : ::testing::Test {
  engine::Engine engine;
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  engine::Camera* camera = nullptr;
  ActivationPlate* plate = nullptr;
  engine::Scene* scene = nullptr;
  int scenes = 0;

  void Build(float sizeX, float sizeZ, float yaw, bool withCamera = true) {
    if (scene) {  // one scene at a time: the last one goes first
      engine.Scenes().UnloadSceneAsync(scene->Name());
      for (int i = 0; i < 6; ++i) engine.Step(kFrame);
    }
    const std::string cameraObject = R"({"name": "Camera", "position": [0, 18, -14], "rotation": [55, 0, 0],
        "components": [{"type": "Camera", "fields": {"_fieldOfView": 50}}]},)";
    const std::string plateObject = R"({"name": "Plate", "rotation": [0, )" + std::to_string(yaw) +
                                    R"(, 0], "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true,
        "_size": [)" + std::to_string(sizeX) +
                                    ", 1, " + std::to_string(sizeZ) + R"(]}}, {"type": "ActivationPlate"}]},)";
    const std::string playerObject = R"({"name": "Player", "position": [0, 0, -10], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true}}]},)";
    const std::string workerObject = R"({"name": "Worker", "position": [10, 0, -10], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader"}]})";
    scene = testsupport::LoadSceneText(
        engine,
        R"({"objects": [)" + (withCamera ? cameraObject : "") + plateObject + playerObject + workerObject + "]}",
        "Seen" + std::to_string(++scenes));
    camera = testsupport::FindComponent<engine::Camera>(engine, "Camera");
    plate = testsupport::FindComponent<ActivationPlate>(engine, "Plate");
    ASSERT_TRUE(plate && (camera || !withCamera));
  }
  // Whether the plate takes the player (or `who`) standing with its feet at (0, 0, z).
  bool TakesPlayerAt(float z, const std::string& who = "Player") {
    engine::Transform& t = testsupport::FindObject(engine, who)->GetTransform();
    const glm::vec3 away = t.Position();
    t.SetPosition({0, 0, z});
    for (int i = 0; i < 6; ++i) engine.Step(kFrame);
    const bool on = plate->IsOccupied();
    t.SetPosition(away);
    for (int i = 0; i < 6; ++i) engine.Step(kFrame);
    return on;
  }
  // The feet's z at which the player's body at `height` (its side toward the plate) is drawn over
  // the ground point (0, 0, edge), found through the camera's own projection.
  float FeetDrawnAt(float edge, float height) const {
    const float target = camera->WorldToViewportPoint({0, 0, edge}).y;
    float lo = edge - 5, hi = edge;
    for (int i = 0; i < 40; ++i) {
      const float mid = 0.5f * (lo + hi);
      (camera->WorldToViewportPoint({0, height, mid + 0.3f}).y < target ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
  }
};

}  // namespace

// The player whose body, up to its middle, is drawn over the plate's near edge is on the plate,
// whatever its size and turn; a step short of that it is not; the plate's far edge stays where
// it is drawn. A worker walking by is taken only on the plate as drawn; the camera showing
// something far away changes nothing; without a camera the trigger is the box as authored.
TEST_F(PlateSeenFromAbove, TakesThePlayerWhoseDrawnBodyCoversIt) {
  struct Case {
    float sizeX, sizeZ, yaw;
  } cases[] = {{1.6f, 1.6f, 0}, {2, 2, 0}, {2.6f, 3.4f, 0}, {3.4f, 1.2f, 90}, {2, 2, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sizeX) + " x " + std::to_string(c.sizeZ) + " turned " + std::to_string(c.yaw));
    Build(c.sizeX, c.sizeZ, c.yaw);
    // The plate's extent along z on the ground, as the box turned by its yaw covers it.
    const float rad = c.yaw * 3.14159265f / 180;
    const float halfZ = 0.5f * (std::abs(std::sin(rad)) * c.sizeX + std::abs(std::cos(rad)) * c.sizeZ);
    const float covered = FeetDrawnAt(-halfZ, 1.2f);
    EXPECT_LT(covered, -halfZ - 0.3f - 0.5f) << "the body is drawn over the plate well before the feet reach it";
    EXPECT_TRUE(TakesPlayerAt(covered + 0.05f));
    EXPECT_FALSE(TakesPlayerAt(covered - 0.3f));
    EXPECT_TRUE(TakesPlayerAt(halfZ + 0.3f - 0.05f)) << "the far edge takes the feet as before";
    EXPECT_FALSE(TakesPlayerAt(halfZ + 0.3f + 0.05f));
  }
  Build(2, 2, 0);
  const float covered = FeetDrawnAt(-1, 1.2f);
  EXPECT_FALSE(TakesPlayerAt(covered + 0.05f, "Worker"));
  EXPECT_TRUE(TakesPlayerAt(-1.3f + 0.05f, "Worker"));
  camera->GetTransform().SetPosition({40, 18, 30});  // a reveal far away, looking the same way
  EXPECT_FALSE(TakesPlayerAt(covered - 0.3f));
  EXPECT_TRUE(TakesPlayerAt(covered + 0.05f));
  Build(2, 2, 0, false);
  EXPECT_TRUE(TakesPlayerAt(-1.3f + 0.05f));
  EXPECT_FALSE(TakesPlayerAt(-1.3f - 0.05f));
}
