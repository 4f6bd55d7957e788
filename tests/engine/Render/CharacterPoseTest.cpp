#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/CharacterPose.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/Animator.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A character facing +z at the origin: body, two arms hanging from the shoulders, two legs from
// the hips, and a crate that is no body part.
struct RenderCharacterPose : ::testing::Test {
  Engine engine;
  GameObject* root = nullptr;
  Animator* animator = nullptr;
  ShapeRenderer *body = nullptr, *armL = nullptr, *armR = nullptr, *legL = nullptr, *crate = nullptr;

  ShapeRenderer& Part(const char* name, BodyPart part, glm::vec3 at, glm::vec3 offset) {
    GameObject& go = engine.CreateGameObject(name, &root->GetTransform());
    go.GetTransform().SetLocalPosition(at);
    auto& r = go.AddComponent<ShapeRenderer>();
    r.SetShape(PrimitiveShape::Capsule);
    r.SetPart(part);
    r.SetOffset(offset);
    return r;
  }
  void SetUp() override {
    root = &engine.CreateGameObject("Student");
    animator = &root->AddComponent<Animator>();
    ASSERT_EQ(testsupport::LoadFields(*animator, R"({"_layers": ["Base", "Eating", "Following", "Casting"]})"), "");
    body = &Part("Body", BodyPart::Body, {0, 0.8f, 0}, {0, 0, 0});
    armL = &Part("LeftArm", BodyPart::LeftArm, {-0.35f, 1.15f, 0}, {0, -0.2f, 0});
    armR = &Part("RightArm", BodyPart::RightArm, {0.35f, 1.15f, 0}, {0, -0.2f, 0});
    legL = &Part("LeftLeg", BodyPart::LeftLeg, {-0.13f, 0.45f, 0}, {0, -0.2f, 0});
    crate = &Part("Crate", BodyPart::None, {1, 0.5f, 0}, {0, 0, 0});
    root->AddComponent<CharacterPose>();
    engine.Step(kFrame);
  }
  static glm::vec3 At(const ShapeRenderer& s) { return glm::vec3(s.DrawnMatrix()[3]); }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine.Step(kFrame);
  }
};

}  // namespace

// Walking swings the arms in turn, one forward while the other is back, and bobs the body; the
// crate, which is no body part, stays where its object is.
TEST_F(RenderCharacterPose, WalkingSwingsTheArmsInTurnAndBobsTheBody) {
  animator->SetFloat("Speed", 1.0f);
  Run(0.3f);                                                  // the stride has eased in
  float leftAhead = 0, rightAhead = 0, low = 10, high = -10;  // how far one arm gets ahead of the other
  for (int i = 0; i < 60; ++i) {
    engine.Step(kFrame);
    const float lead = At(*armL).z - At(*armR).z;
    leftAhead = std::max(leftAhead, lead);
    rightAhead = std::max(rightAhead, -lead);
    low = std::min(low, At(*body).y);
    high = std::max(high, At(*body).y);
  }
  EXPECT_GT(leftAhead, 0.15f);
  EXPECT_GT(rightAhead, 0.15f);
  EXPECT_GT(high - low, 0.03f) << "the body rises at each step";
  EXPECT_EQ(At(*crate), glm::vec3(1, 0.5f, 0));
  EXPECT_EQ(crate->DrawnMatrix(), crate->ShapeToWorldMatrix());
}

// Standing, the arms hang straight and only the breathing moves the body, by a little.
TEST_F(RenderCharacterPose, StandingStillTheArmsHangAndTheBodyBreathes) {
  float low = 10, high = -10;
  for (int i = 0; i < 200; ++i) {
    engine.Step(kFrame);
    EXPECT_NEAR(At(*armL).z, 0.0f, 1e-4f);
    const glm::mat4 m = body->DrawnMatrix();
    const float height = glm::length(glm::vec3(m[1]));
    low = std::min(low, height);
    high = std::max(high, height);
  }
  EXPECT_GT(high - low, 0.01f);
  EXPECT_LT(high - low, 0.1f);
}

// The admission trigger: the pose takes it and hops, high in the middle, back down at the end.
TEST_F(RenderCharacterPose, TheHappyTriggerHopsOnceAndIsTaken) {
  const float rest = At(*body).y;
  animator->SetTrigger("Happy");
  engine.Step(kFrame);
  EXPECT_FALSE(animator->IsTriggerSet("Happy"));
  Run(0.22f);
  EXPECT_GT(At(*body).y, rest + 0.3f);
  Run(0.4f);
  EXPECT_NEAR(At(*body).y, rest, 0.02f);
  EXPECT_FALSE(root->GetComponent<CharacterPose>()->IsHopping());
}

// A seated layer lowers the body and turns the thighs forward; a following layer sways it sideways.
TEST_F(RenderCharacterPose, LayersSeatAndSwayTheCharacter) {
  const glm::vec3 body0 = At(*body), leg0 = At(*legL);
  animator->SetLayerWeight(animator->GetLayerIndex("Eating"), 1.0f);
  engine.Step(kFrame);
  EXPECT_LT(At(*body).y, body0.y - 0.25f);
  EXPECT_GT(At(*legL).z, leg0.z + 0.15f) << "the thighs point forward";

  animator->SetLayerWeight(animator->GetLayerIndex("Eating"), 0.0f);
  animator->SetLayerWeight(animator->GetLayerIndex("Following"), 1.0f);
  float left = 0, right = 0;
  for (int i = 0; i < 60; ++i) {
    engine.Step(kFrame);
    const float x = glm::vec3(body->DrawnMatrix() * glm::vec4(0, 1, 0, 1)).x;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_LT(left, -0.05f);
  EXPECT_GT(right, 0.05f);
}

// The walk cycle's feet come down as animator events, left and right in turn, about
// `_stepsPerSecond` of each a second at full stride; standing or seated leaves no steps.
TEST_F(RenderCharacterPose, WalkingFiresAStepForEachFootInTurn) {
  std::string steps;
  animator->AddEventListener("LeftStep", [&] { steps += 'L'; });
  animator->AddEventListener("RightStep", [&] { steps += 'R'; });
  Run(1.0f);
  EXPECT_EQ(steps, "") << "standing";

  animator->SetFloat("Speed", 1.0f);
  Run(2.0f);
  EXPECT_GE(steps.size(), 5u);
  EXPECT_LE(steps.size(), 7u);  // 1.6 cycles a second, the first fraction of a second easing in
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << steps;

  steps.clear();
  animator->SetLayerWeight(animator->GetLayerIndex("Eating"), 1.0f);
  Run(1.0f);
  EXPECT_EQ(steps, "") << "seated";
}

// Casting raises the right (wand) arm above the shoulder and sends a spell at the top of each
// cast, in turns; the left arm stays down.
TEST_F(RenderCharacterPose, CastingRaisesTheWandArmAndCastsInTurns) {
  int casts = 0;
  animator->AddEventListener("OnSpellCast", [&] { ++casts; });
  const glm::vec3 shoulder(0.35f, 1.15f, 0);
  animator->SetLayerWeight(animator->GetLayerIndex("Casting"), 1.0f);
  Run(0.8f);  // half a cast: the top
  EXPECT_GT(At(*armR).y, shoulder.y) << "the wand arm is up";
  EXPECT_LT(At(*armL).y, shoulder.y) << "the other hangs";
  Run(3.2f);
  EXPECT_GE(casts, 2);
  EXPECT_LE(casts, 3);
  animator->SetLayerWeight(animator->GetLayerIndex("Casting"), 0.0f);
  Run(2.0f);
  EXPECT_LE(casts, 3) << "no casts once the layer is off";
  EXPECT_LT(At(*armR).y, shoulder.y);
}
