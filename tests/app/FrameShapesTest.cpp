// What the renderer gathers of a world before drawing it: a station being revealed is drawn
// bent while its pop runs and plain afterwards, only what is on show is gathered, and a plate
// glows while it is stood on.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/FrameShapes.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Level/ActivationPlate.h"
#include "game/Visuals/RevealEffects.h"
#include "tests/game/Support/SceneText.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct AppFrameShapes : ::testing::Test {
  engine::Engine engine;
  app::FrameShapes frame;

  // Gathers afresh on each call, so the batch shows the world as it is now. Copy out what must
  // outlast the next call, as the test below does with `plain`.
  const engine::ShapeBatch& Boxes() {
    frame.Gather(engine);
    return frame.Batcher().Batch(engine::PrimitiveShape::Box, false);
  }
};

}  // namespace

TEST_F(AppFrameShapes, AStationBeingRevealedIsDrawnPoppingUpFromItsFoot) {
  engine::GameObject& shop = engine.CreateGameObject("Shop");
  shop.GetTransform().SetPosition({3, 0, 2});
  engine::GameObject& counter = engine.CreateGameObject("Counter", &shop.GetTransform());
  counter.GetTransform().SetLocalPosition({0, 0.5f, 0});
  counter.AddComponent<engine::ShapeRenderer>();
  ASSERT_EQ(Boxes().Instances.size(), 1u);
  const glm::mat4 plain = Boxes().Instances[0].Model;

  game::RevealEffects::Play(shop.GetTransform());
  engine.Step(kFrame);
  engine.Step(kFrame);
  const glm::mat4 early = Boxes().Instances[0].Model;
  // Column 1 of the matrix is the box's up axis, so its length is the drawn height scale. Column 3
  // is the position: the counter stands 0.5 above the station's foot at (3, 0, 2), so shrinking
  // towards the foot lowers y and leaves x at 3.
  EXPECT_LT(glm::length(glm::vec3(early[1])), 0.5f) << "small at the start of its pop";
  EXPECT_LT(early[3].y, 0.5f) << "its parts drawn towards its foot";
  EXPECT_NEAR(early[3].x, 3.0f, 1e-4f);

  // Thirty more frames are half a second. The matrix must then equal the first one exactly, with
  // no trace of the pop left.
  for (int i = 0; i < 30; ++i) engine.Step(kFrame);  // past the pop
  EXPECT_EQ(Boxes().Instances[0].Model, plain);
  EXPECT_EQ(shop.GetTransform().LocalScale(), glm::vec3(1.0f)) << "the station itself never changed";
}

TEST_F(AppFrameShapes, OnlyWhatIsOnShowIsGathered) {
  engine::GameObject& fx = engine.CreateGameObject("Sparkle");
  fx.AddComponent<engine::ParticleSystem>().Play();
  engine::GameObject& print = engine.CreateGameObject("Print");
  print.AddComponent<engine::DecalProjector>();
  engine::GameObject& crate = engine.CreateGameObject("Crate");
  crate.AddComponent<engine::ShapeRenderer>();
  engine.Step(kFrame);
  frame.Gather(engine);
  const std::size_t all = frame.Batcher().InstanceCount();
  // The crate and the print give one instance each, so a count above 2 needs at least one
  // particle.
  EXPECT_GT(all, 2u) << "the crate, the print and the burst's particles";

  for (engine::GameObject* go : {&fx, &print, &crate}) go->SetActive(false);
  // No step runs after the objects are switched off, so Gather itself must leave them out. It must
  // also drop the previous gathering, or the old instances would still be counted.
  frame.Gather(engine);
  EXPECT_EQ(frame.Batcher().InstanceCount(), 0u);
}

// A plate glows from the first frame a leader stands on it, over most of its footprint: warm gold
// while it can fill, a dim red while the balance does not cover it (its bar never moves then).
TEST_F(AppFrameShapes, APlateGlowsAtOnceWhileStoodOn) {
  testsupport::LoadSceneText(engine, R"({"objects": [
    {"name": "Plate", "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
                                     {"type": "ActivationPlate"}]},
    {"name": "Player", "position": [10, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
      {"type": "Leader", "fields": {"_isPlayer": true}}]}]})");
  auto* plate = testsupport::FindComponent<game::ActivationPlate>(engine, "Plate");
  ASSERT_NE(plate, nullptr);
  auto glows = [&] {
    frame.Gather(engine);
    return frame.Batcher().Batch(engine::PrimitiveShape::Disc, true).Instances;
  };
  engine.Step(kFrame);
  EXPECT_TRUE(glows().empty()) << "nobody on it";
  for (const bool canActivate : {false, true}) {
    SCOPED_TRACE(canActivate ? "can fill" : "cannot pay");
    plate->CanActivate = canActivate;
    testsupport::FindObject(engine, "Player")->GetTransform().SetPosition({0, 0, 0});
    for (int i = 0; i < 2 && !plate->IsOccupied(); ++i) engine.Step(kFrame);
    ASSERT_TRUE(plate->IsOccupied());
    const auto on = glows();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_GE(on[0].Size.x, 1.4f) << "over most of the 2 m plate";
    EXPECT_EQ(on[0].Color.x > on[0].Color.y + 0.3f, !canActivate) << "red only while it cannot activate";
    testsupport::FindObject(engine, "Player")->GetTransform().SetPosition({10, 0, 0});
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    EXPECT_TRUE(glows().empty());
  }
}
