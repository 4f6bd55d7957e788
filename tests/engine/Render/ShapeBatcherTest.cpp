#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Material.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

glm::vec3 Origin(const ShapeInstance& i) { return glm::vec3(i.Model[3]); }

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A small yard: two characters (capsule body, sphere head, cone hat as children), a ground
// plane, a wall box, a ghost (see-through sphere) and a hidden crate (alpha 0).
struct RenderShapeBatcher : ::testing::Test {
  Engine engine;
  ShapeBatcher batcher;
  GameObject* characters[2] = {};

  ShapeRenderer& Shape(GameObject& go, PrimitiveShape shape, Color color = Color::White()) {
    auto& r = go.AddComponent<ShapeRenderer>();
    r.SetShape(shape);
    r.SetColor(color);
    return r;
  }
  GameObject& Character(const char* name, glm::vec3 at) {
    GameObject& root = engine.CreateGameObject(name);
    root.GetTransform().SetPosition(at);
    GameObject& body = engine.CreateGameObject("Body", &root.GetTransform());
    Shape(body, PrimitiveShape::Capsule).SetSize({0.6f, 1.2f, 0.6f});
    GameObject& head = engine.CreateGameObject("Head", &root.GetTransform());
    head.GetTransform().SetLocalPosition({0, 1.4f, 0});
    Shape(head, PrimitiveShape::Sphere);
    GameObject& hat = engine.CreateGameObject("Hat", &head.GetTransform());
    hat.GetTransform().SetLocalPosition({0, 0.5f, 0});
    Shape(hat, PrimitiveShape::Cone).SetOffset({0, 0.25f, 0});
    return root;
  }
  void SetUp() override {
    Shape(engine.CreateGameObject("Ground"), PrimitiveShape::Plane).SetSize({40, 0, 40});
    characters[0] = &Character("Ada", {1, 0, 2});
    characters[1] = &Character("Bo", {-3, 0, 5});
    Shape(engine.CreateGameObject("Wall"), PrimitiveShape::Box).SetSize({2, 1, 0.2f});
    Shape(engine.CreateGameObject("Ghost"), PrimitiveShape::Sphere, Color(1, 1, 1, 0.5f));
    Shape(engine.CreateGameObject("Crate"), PrimitiveShape::Box, Color(1, 0, 0, 0));
  }
  void Build() { batcher.Build(ShapeRenderer::Visible(engine)); }
};

}  // namespace

TEST_F(RenderShapeBatcher, GroupsVisibleShapesByKindAndTransparencyInCreationOrder) {
  Build();
  struct Case {
    PrimitiveShape shape;
    bool transparent;
    std::size_t count;
  } cases[] = {
      {PrimitiveShape::Plane, false, 1}, {PrimitiveShape::Capsule, false, 2},  {PrimitiveShape::Sphere, false, 2},
      {PrimitiveShape::Cone, false, 2},  {PrimitiveShape::Box, false, 1},      {PrimitiveShape::Sphere, true, 1},
      {PrimitiveShape::Box, true, 0},    {PrimitiveShape::Cylinder, false, 0}, {PrimitiveShape::Disc, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(batcher.Batch(c.shape, c.transparent).Instances.size(), c.count)
        << EnumNames(c.shape)[static_cast<int>(c.shape)] << (c.transparent ? " (transparent)" : "");
  EXPECT_EQ(batcher.InstanceCount(), 9u) << "the fully clear crate is not drawn";

  // Within a batch the first character comes first; sizes travel apart from the matrix.
  const auto& bodies = batcher.Batch(PrimitiveShape::Capsule, false).Instances;
  ExpectNear(Origin(bodies[0]), {1, 0, 2});
  ExpectNear(Origin(bodies[1]), {-3, 0, 5});
  ExpectNear(glm::vec3(bodies[0].Size), {0.6f, 1.2f, 0.6f});
  ExpectNear(glm::vec3(batcher.Batch(PrimitiveShape::Plane, false).Instances[0].Size), {40, 0, 40});

  // Opaque batches come before see-through ones, so blended shapes draw over the rest.
  bool seenTransparent = false;
  for (const ShapeBatch& b : batcher.Batches()) {
    if (b.Transparent) seenTransparent = true;
    EXPECT_FALSE(seenTransparent && !b.Transparent);
  }
}

TEST_F(RenderShapeBatcher, ShowsOnlyWhileEnabledAndActiveInTheHierarchy) {
  GameObject& ada = *characters[0];
  ada.SetActive(false);
  Build();
  EXPECT_EQ(batcher.Batch(PrimitiveShape::Cone, false).Instances.size(), 1u) << "a hat of an inactive parent hides";

  ada.SetActive(true);
  Transform* hatTransform = ada.GetTransform().Find("Head/Hat");
  ASSERT_NE(hatTransform, nullptr);
  GameObject* hat = &hatTransform->GetGameObject();
  hat->GetComponent<ShapeRenderer>()->SetEnabled(false);
  Build();
  EXPECT_EQ(batcher.Batch(PrimitiveShape::Cone, false).Instances.size(), 1u) << "a disabled shape hides";
  EXPECT_EQ(batcher.Batch(PrimitiveShape::Sphere, false).Instances.size(), 2u) << "the head under it still shows";

  hat->GetComponent<ShapeRenderer>()->SetEnabled(true);
  Build();
  const auto& hats = batcher.Batch(PrimitiveShape::Cone, false).Instances;
  ASSERT_EQ(hats.size(), 2u);
  // Re-shown in creation order (first character first), not in the order shapes were re-enabled.
  ExpectNear(Origin(hats[0]), {1, 1.4f + 0.5f + 0.25f, 2});

  engine.Destroy(characters[1]);
  engine.Step(kFrame);
  Build();
  EXPECT_EQ(batcher.Batch(PrimitiveShape::Cone, false).Instances.size(), 1u) << "a destroyed character leaves";
}

TEST_F(RenderShapeBatcher, NestedShapesFollowTheirMovingTurningScaledParent) {
  Transform& ada = characters[0]->GetTransform();
  Build();  // caches the world matrices once, so a stale cache would show below
  ada.SetPosition({10, 0.5f, -4});
  ada.SetEulerAngles({0, 90, 0});  // turns +z onto +x
  ada.SetLocalScale(glm::vec3(2.0f));
  Build();

  // The hat sits 1.4 + 0.5 up the parent and its shape 0.25 higher still, all scaled by 2.
  const ShapeInstance& hat = batcher.Batch(PrimitiveShape::Cone, false).Instances[0];
  ExpectNear(Origin(hat), {10, 0.5f + 2 * (1.4f + 0.5f + 0.25f), -4});
  // The model matrix carries the parent's turn and scale: local +z maps to world +x, length 2.
  ExpectNear(glm::vec3(hat.Model * glm::vec4(0, 0, 1, 0)), {2, 0, 0});
}

TEST_F(RenderShapeBatcher, MaterialsTintAndLightTheShapesThatNameThem) {
  Material faculty;
  faculty.SetColor(Color(0.2f, 0.4f, 1.0f));
  faculty.SetEmissive(Color(0.1f, 0.0f, 0.0f));
  ShapeRenderer* wall = nullptr;
  for (ShapeRenderer* s : ShapeRenderer::Visible(engine))
    if (s->GetGameObject().GetName() == "Wall") wall = s;
  ASSERT_NE(wall, nullptr);
  wall->SetColor(Color(0.5f, 1.0f, 1.0f));
  wall->SetMaterial(&faculty);
  Build();
  const ShapeInstance* drawn = &batcher.Batch(PrimitiveShape::Box, false).Instances[0];
  EXPECT_EQ(drawn->Color, glm::vec4(0.1f, 0.4f, 1.0f, 1.0f)) << "material colour times the tint";
  EXPECT_EQ(drawn->Emissive, glm::vec4(0.1f, 0.0f, 0.0f, 0.0f));

  // The game recolours the material: the next frame shows it, and a see-through material moves
  // the shape to the blended batch.
  faculty.SetColor(Color(1, 1, 1, 0.5f));
  Build();
  ASSERT_EQ(batcher.Batch(PrimitiveShape::Box, true).Instances.size(), 1u);
  drawn = &batcher.Batch(PrimitiveShape::Box, true).Instances[0];
  EXPECT_EQ(drawn->Color, glm::vec4(0.5f, 1.0f, 1.0f, 0.5f));

  wall->SetMaterial(nullptr);
  Build();
  EXPECT_EQ(batcher.Batch(PrimitiveShape::Box, false).Instances[0].Color, glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
}

TEST_F(RenderShapeBatcher, ParticleBurstsShowWhilePlayingAndFadeOut) {
  GameObject& fx = engine.CreateGameObject("Pop");
  fx.GetTransform().SetPosition({2, 1, 3});
  auto& burst = fx.AddComponent<ParticleSystem>();
  burst.SetDuration(0.5f);
  auto particles = [&] {  // as the renderer gathers them: the engine's enabled effects
    Build();
    batcher.AddParticles(ParticleSystem::Enabled(engine));
    return batcher.Batch(PrimitiveShape::Sphere, true).Instances.size() - 1;  // less the ghost
  };

  EXPECT_EQ(particles(), 0u) << "nothing before a play";
  burst.Play();
  engine.Step(kFrame);
  ASSERT_GT(particles(), 0u);
  const ShapeInstance early = batcher.Batch(PrimitiveShape::Sphere, true).Instances.back();
  EXPECT_LT(glm::distance(Origin(early), glm::vec3(2, 1, 3)), 0.2f) << "born at the effect";
  const float earlyAlpha = early.Color.w;
  for (int i = 0; i < 15; ++i) engine.Step(kFrame);  // a quarter second: half the play
  particles();
  const auto& later = batcher.Batch(PrimitiveShape::Sphere, true).Instances.back();
  EXPECT_GT(glm::distance(Origin(later), glm::vec3(2, 1, 3)), 0.4f) << "flown out";
  EXPECT_LT(later.Color.w, earlyAlpha) << "fading";
  EXPECT_GT(later.Color.x - later.Color.y, early.Color.x - early.Color.y) << "from gold towards pink";

  for (int i = 0; i < 20; ++i) engine.Step(kFrame);
  EXPECT_EQ(particles(), 0u) << "gone once the play is over";
  burst.SetLoop(true);
  burst.Play();
  for (int i = 0; i < 90; ++i) engine.Step(kFrame);
  EXPECT_GT(particles(), 0u) << "a loop keeps sending particles";
  fx.SetActive(false);
  EXPECT_EQ(particles(), 0u) << "an inactive effect shows nothing";
}

// Footprints: a flat see-through oval on the ground under each active decal, as strong as its fade.
TEST_F(RenderShapeBatcher, DecalsLieOnTheGroundAsStrongAsTheirFade) {
  GameObject& print = engine.CreateGameObject("Footprint");
  print.GetTransform().SetPosition({1, 0, 2});
  auto& decal = print.AddComponent<DecalProjector>();
  decal.SetSize({0.2f, 1, 0.4f});
  auto marks = [&] {  // as the renderer gathers them: the engine's enabled decals
    Build();
    batcher.AddDecals(DecalProjector::Enabled(engine));
    return batcher.Batch(PrimitiveShape::Disc, true).Instances;
  };
  decal.SetFadeFactor(1.0f);
  const auto strong = marks();
  ASSERT_EQ(strong.size(), 1u);
  EXPECT_NEAR(Origin(strong[0]).y, 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(strong[0].Size.x, 0.2f);
  EXPECT_FLOAT_EQ(strong[0].Size.z, 0.4f);
  decal.SetFadeFactor(0.5f);
  EXPECT_NEAR(marks()[0].Color.w, strong[0].Color.w * 0.5f, 1e-5f);
  decal.SetFadeFactor(0.0f);
  EXPECT_TRUE(marks().empty()) << "a faded print is not drawn";
  decal.SetFadeFactor(1.0f);
  print.SetActive(false);
  EXPECT_TRUE(marks().empty()) << "nor one whose object is inactive";
  print.SetActive(true);
  EXPECT_EQ(marks().size(), 1u);
  engine.Destroy(&print);
  engine.Step(kFrame);
  EXPECT_TRUE(marks().empty()) << "nor a destroyed one";
}

TEST_F(RenderShapeBatcher, ADeformBendsItsRootsSubtreeAboutTheRootAndKeepsTheVolume) {
  Transform& ada = characters[0]->GetTransform();
  Transform& head = *ada.Find("Head");
  ada.SetEulerAngles({0, 90, 0});
  // Ada's whole body twice as tall; Bo untouched; Ada's head listed too, so her hat takes the
  // nearer (head's) bend, a squash.
  const ShapeDeform deforms[] = {ShapeDeform::SquashStretch(ada, 2.0f), ShapeDeform::SquashStretch(head, 0.5f)};
  batcher.Build(ShapeRenderer::Visible(engine), deforms);

  const auto& bodies = batcher.Batch(PrimitiveShape::Capsule, false).Instances;
  ASSERT_EQ(bodies.size(), 2u);
  ExpectNear(Origin(bodies[0]), {1, 0, 2});  // the root's own origin stays put
  ExpectNear(glm::vec3(bodies[0].Model * glm::vec4(0, 1, 0, 0)), {0, 2, 0});
  // Thinner across the turned body, by 1/sqrt(2), so the volume is kept.
  ExpectNear(glm::vec3(bodies[0].Model * glm::vec4(0, 0, 1, 0)), {1 / std::sqrt(2.0f), 0, 0});
  EXPECT_NEAR(glm::determinant(glm::mat3(bodies[0].Model)), 1.0f, 1e-4f);
  ExpectNear(glm::vec3(bodies[1].Model * glm::vec4(0, 1, 0, 0)), {0, 1, 0});

  // The hat sits 0.75 over the head's origin (1.4 up): halved by the head's squash.
  const auto& hats = batcher.Batch(PrimitiveShape::Cone, false).Instances;
  ExpectNear(Origin(hats[0]), {1, 1.4f + 0.5f * 0.75f, 2});

  batcher.Build(ShapeRenderer::Visible(engine));
  ExpectNear(Origin(batcher.Batch(PrimitiveShape::Cone, false).Instances[0]), {1, 1.4f + 0.75f, 2});
}
