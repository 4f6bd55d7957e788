/*
 * Drives footprints from animation events to fading decals and back to the pool. An event fired on
 * the animator passes through the steps listener to the controller, which places a decal at the
 * foot and plays that foot's particles. The decal then fades as frames are stepped, and once faded
 * it waits inactive for a later step. The tests follow this path through reuse, a closed spawn
 * gate and the walker's destruction.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Animator.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Visuals/VFX/BootMarks/BootMarksController.h"
#include "game/Visuals/VFX/BootMarks/StepsAnimationsListener.h"
#include "tests/game/Support/SceneText.h"

namespace {

constexpr float kFrame = 1 / 60.0f;

// A walker with two feet and a footprint template in a content folder of its own.
struct BootMarksTest : ::testing::Test {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("magicschool-bootmarks-" + std::to_string(getpid()));
  engine::Engine engine;
  engine::Animator* animator = nullptr;

  void SetUp() override {
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "templates/Footprint.json") << R"({"id": "fp", "name": "Footprint", "components": [
        {"type": "DecalProjector"},
        {"type": "BootMarkDecalController", "fields": {"_decalProjector": "fp", "_initialOpacity": 0.5,
                                                       "_decayDuration": 1}}]})";
    // The scene refers to the template by its name, Footprint, so the content root has to be set
    // before the scene is loaded.
    engine::AssetDatabase::Get().SetRoot(root);
    testsupport::LoadSceneText(engine, R"({"objects": [{"id": "walker", "name": "Walker", "components": [
        {"type": "Animator"}, {"type": "StepsAnimationsListener"},
        {"type": "BootMarksController", "fields": {"_animationsListener": "walker", "_decal": "Footprint",
          "_leftPoof": "left", "_rightPoof": "right",
          "_leftDecalSpawnPosition": "left", "_rightDecalSpawnPosition": "right"}}],
      "children": [
        {"id": "left", "name": "LeftFoot", "position": [-0.2, 0, 0], "components": [{"type": "ParticleSystem"}]},
        {"id": "right", "name": "RightFoot", "position": [0.2, 0, 0.3], "rotation": [0, 90, 0],
         "components": [{"type": "ParticleSystem"}]}]}]})");
    animator = testsupport::FindComponent<engine::Animator>(engine, "Walker");
    ASSERT_NE(animator, nullptr);
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Picks objects by name and skips those already marked for destruction. It does not look at
  // whether a print is active.
  std::vector<engine::GameObject*> Footprints() {
    std::vector<engine::GameObject*> out;
    engine.ForEachObject([&](engine::GameObject& go) {
      if (go.GetName() == "Footprint" && !go.IsDestroyRequested()) out.push_back(&go);
    });
    return out;
  }
  engine::ParticleSystem& Poof(const char* foot) {
    return *testsupport::FindComponent<engine::ParticleSystem>(engine, foot);
  }
  // Adding a half rounds to the nearest frame, so a quotient just under a whole number does not
  // lose one: 0.6 s is 36 frames.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
};

}  // namespace

TEST_F(BootMarksTest, StepsLeaveFadingPrintsThatAreRecycled) {
  animator->FireEvent("LeftStep");
  // No frame is stepped after the event, so the print must exist by the time FireEvent returns.
  auto prints = Footprints();
  ASSERT_EQ(prints.size(), 1u);
  engine::GameObject* print = prints[0];
  auto* decal = print->GetComponent<engine::DecalProjector>();
  EXPECT_NEAR(glm::distance(print->GetTransform().Position(), glm::vec3(-0.2f, 0, 0)), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(decal->FadeFactor(), 0.5f);
  EXPECT_EQ(Poof("LeftFoot").PlayCount(), 1);
  EXPECT_EQ(Poof("RightFoot").PlayCount(), 0);

  Run(0.5f);
  // Half of the one-second decay has passed, so half of the initial 0.5 is left.
  EXPECT_NEAR(decal->FadeFactor(), 0.25f, 0.01f);
  Run(0.6f);
  EXPECT_FALSE(print->ActiveSelf());  // faded: back in the pool
  EXPECT_EQ(testsupport::FindComponent<game::BootMarksController>(engine, "Walker")->IdleDecals(), 1);

  animator->FireEvent("RightStep");
  ASSERT_EQ(Footprints().size(), 1u);  // the same decal again
  EXPECT_TRUE(print->ActiveSelf());
  EXPECT_NEAR(glm::distance(print->GetTransform().Position(), glm::vec3(0.2f, 0, 0.3f)), 0.0f, 1e-5f);
  // The right foot is turned by 90 degrees in the scene, so a reused decal must take the new
  // foot's rotation as well as its position.
  EXPECT_NEAR(engine::quat::Angle(print->GetTransform().Rotation(), engine::quat::Euler({0, 90, 0})), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(decal->FadeFactor(), 0.5f);
  EXPECT_EQ(Poof("RightFoot").PlayCount(), 1);

  animator->FireEvent("LeftStep");  // while the first still fades: a second decal
  EXPECT_EQ(Footprints().size(), 2u);
}

TEST_F(BootMarksTest, NoPrintsOrPuffsWhileStepsMayNotSpawn) {
  // The gate is on the listener, so the events still fire but must lead to neither decals nor
  // particles.
  testsupport::FindComponent<game::StepsAnimationsListener>(engine, "Walker")->CanSpawn = false;
  animator->FireEvent("LeftStep");
  animator->FireEvent("RightStep");
  Run(0.1f);
  EXPECT_TRUE(Footprints().empty());
  EXPECT_EQ(Poof("LeftFoot").PlayCount() + Poof("RightFoot").PlayCount(), 0);
}

TEST_F(BootMarksTest, PrintsDoNotOutliveTheirWalker) {
  animator->FireEvent("LeftStep");
  Run(1.2f);  // faded, idle in the pool
  animator->FireEvent("RightStep");
  animator->FireEvent("LeftStep");  // one reused, one new: both fading
  Run(0.5f);
  animator->FireEvent("RightStep");  // none idle: a third one
  ASSERT_EQ(Footprints().size(), 3u);
  Run(0.6f);  // the first two faded back into the pool
  // By now the first two prints are 1.1 s into their one-second decay and idle, while the third is
  // at 0.6 s and still fading. That leaves both kinds for the walker's end to deal with.
  engine.Destroy(testsupport::FindObject(engine, "Walker"));
  engine.Step(kFrame);
  EXPECT_EQ(Footprints().size(), 1u);  // the idle ones went with the pool
  // The last print had about 0.4 s of its decay left, so this covers the rest without the walker.
  Run(0.6f);
  EXPECT_TRUE(Footprints().empty());  // the last destroyed itself when it faded
}
