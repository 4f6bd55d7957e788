/*
 * Checks components that react when saved progress reaches a level: switches that show or hide
 * objects, flags, and the plate that finishes the game. Most tests build a scene from text, raise
 * progress through the save and the event, then step frames and look at the objects. Switches also
 * read the save when they are created, so what is saved before the build decides how they start. A
 * zone activator and an obstacle updater, which follow the player and a pop rather than progress,
 * are covered as well. The last test boots a level through the loader and follows a full restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshObstacle.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/ClipPlayer.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/LevelListSO.h"
#include "game/Scriptables/References/LevelLoaderRefSO.h"
#include "game/Utils/FlagWatcher.h"
#include "game/Utils/PopTransform.h"
#include "game/Visuals/RevealEffects.h"
#include "tests/game/Level/UpgradeFixture.h"

using upgradetest::kFrame;

namespace {

struct ProgressSwitchesTest : upgradetest::UpgradeFixture {
  bool Active(const std::string& name) { return Find(name)->ActiveSelf(); }
  // Saves first and broadcasts second, so a listener that looks up the level during the event
  // finds the new one. With a required level of 2, the first raise makes it 1 and the second
  // reaches it.
  void Raise(const std::string& progress) {
    Save().AddProgress(progress);
    Events().Invoke(progress);
  }
  // Returns the scene text of one object with one switch. The fields are spliced in after
  // _progressEvent and a comma, so they must be a non-empty list without braces; children must be
  // a JSON array.
  static std::string Switch(const std::string& name, const std::string& type, const std::string& fields,
                            const std::string& children = "[]") {
    return R"({"name": ")" + name + R"(", "components": [{"type": ")" + type +
           R"(", "fields": {"_progressEvent": "ProgressEvent", )" + fields + "}}], \"children\": " + children + "}";
  }
};

// Counts the times its object came into view.
struct ShownCounter : engine::Component {
  int shown = 0;

 protected:
  // Runs whenever the object goes from inactive to active. A hide and show within one frame would
  // raise the count, although ActiveSelf looks the same before and after.
  void OnEnable() override { ++shown; }
};

}  // namespace

TEST_F(ProgressSwitchesTest, EnableOnProgressHidesUntilItsLevelThenPopsItsActiveChildrenOnePerFrame) {
  // Set before the build because the switch decides at its start whether its level is already
  // reached.
  Save().progress()["Done"] = 1;
  ASSERT_TRUE(Build(Switch("Ready", "EnableOnProgress", R"("_progress": "Done", "_pop": true)") + ", " +
                    Switch("Garden", "EnableOnProgress", R"("_progress": "Garden", "_level": 2, "_pop": true)", R"([
                      {"name": "Tree0"}, {"name": "Tree1", "components": [{"type": "NavMeshObstacle"}]},
                      {"name": "Dead", "active": false}, {"name": "Tree2"}])")));
  EXPECT_TRUE(Active("Ready"));  // already reached: never hidden, never popped
  EXPECT_EQ(Find("Ready")->GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_FALSE(Active("Garden"));

  Raise("Garden");  // level 1 of 2: nothing
  EXPECT_FALSE(Active("Garden"));
  Raise("Garden");
  ASSERT_TRUE(Active("Garden"));
  using Shown = std::vector<bool>;
  auto shown = [this] { return Shown{Active("Tree0"), Active("Tree1"), Active("Tree2"), Active("Dead")}; };
  // The first child appears within the broadcast itself, and one more follows with each step. Dead
  // was authored inactive, so it is passed over and takes up no frame: Tree2 comes right after
  // Tree1.
  EXPECT_EQ(shown(), (Shown{true, false, false, false}));
  engine.Step(kFrame);
  EXPECT_EQ(shown(), (Shown{true, true, false, false}));
  engine.Step(kFrame);
  EXPECT_EQ(shown(), (Shown{true, true, true, false}));
  EXPECT_FALSE(Find("Tree1")->GetComponent<engine::NavMeshObstacle>()->IsEnabled());  // off while it pops
  // Long enough for the last child, started two frames late, to finish its pop and for the
  // obstacle to be switched back on.
  Run(0.5f);
  EXPECT_EQ(Find("Tree2")->GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_TRUE(Find("Tree1")->GetComponent<engine::NavMeshObstacle>()->IsEnabled());
  EXPECT_FALSE(Active("Dead"));
}

TEST_F(ProgressSwitchesTest, ARevealIsDrawnTallWhileItShootsUpAndFlatAsItLands) {
  ASSERT_TRUE(Build(Switch("Shop", "EnableOnProgress", R"("_progress": "Shop", "_pop": true)", R"([
                      {"name": "Desk", "position": [4, 0, 0], "components": [
                        {"type": "ShapeRenderer", "fields": {"_size": [1, 1, 1], "_offset": [0, 0.5, 0]}}]}])")));
  Raise("Shop");
  engine::Transform& desk = Find("Desk")->GetTransform();
  engine::ShapeBatcher batcher;
  std::vector<engine::ShapeDeform> deforms;
  // Start values out of reach on both sides, so the first measured frame replaces them.
  float tallest = 0, flattest = 10;
  for (int frame = 0; frame < 30; ++frame) {
    engine.Step(kFrame);
    // The deforms go to the batcher alone, which is why the drawn shape can differ from the
    // transform's own scale.
    game::RevealEffects::ActiveDeforms(deforms);
    batcher.Build(engine::ShapeRenderer::Visible(engine), deforms);
    const auto& boxes = batcher.Batch(engine::PrimitiveShape::Box, false).Instances;
    ASSERT_EQ(boxes.size(), 1u);
    const glm::mat4& m = boxes[0].Model;
    // The lengths of the matrix columns are the drawn sizes along each axis. The desk is a unit
    // cube, so an undeformed one has a ratio of 1 at any scale of the pop.
    const float height = glm::length(glm::vec3(m[1])), width = glm::length(glm::vec3(m[0]));
    if (width < 0.05f) continue;  // still a speck
    tallest = std::max(tallest, height / width);
    flattest = std::min(flattest, height / width);
    EXPECT_NEAR(m[3].x, 4.0f, 1e-4f);  // bent about its own foot, in place
  }
  // If the height is multiplied by s, the width goes by 1 / √s, so the ratio is s × √s. A ratio of
  // 1.3 therefore means a stretch of about 1.19, and 0.85 a squash to about 0.90.
  EXPECT_GT(tallest, 1.3f);  // height over width goes as the stretch to the power 1.5
  EXPECT_LT(flattest, 0.85f);
  EXPECT_EQ(desk.LocalScale(), glm::vec3(1.0f));  // the game's scale stayed the plain pop's
}

TEST_F(ProgressSwitchesTest, DisableOnProgressFinishesItsVanishAfterItsObjectIsHidden) {
  Save().progress()["Old"] = 1;
  ASSERT_TRUE(Build(Switch("Gone", "DisableOnProgress", R"("_progress": "Old")") + ", " +
                    Switch("Fence", "DisableOnProgress", R"("_progress": "Gate", "_pop": true)",
                           R"([{"name": "Post0"}, {"name": "Post1"}])") +
                    ", " +
                    Switch("Targets", "EnableTargetsOnProgress", R"("_progress": "Gate", "_targets": ["road"])") +
                    R"(, {"id": "road", "name": "Road"})"));
  EXPECT_FALSE(Active("Gone"));  // reached at the start: hidden at once
  EXPECT_TRUE(Active("Fence"));
  EXPECT_FALSE(Active("Road"));  // a target waits for its level

  Raise("Gate");
  EXPECT_TRUE(Active("Road"));
  Run(0.2f);
  // The parent has to stay active while its children shrink, since hiding it now would cut their
  // animation short.
  EXPECT_TRUE(Active("Fence"));
  EXPECT_LT(Find("Post1")->GetTransform().LocalScale().x, 1.0f);
  Run(0.3f);
  EXPECT_FALSE(Active("Fence"));
  // The posts are left at zero scale: nothing restores them once the fence is hidden.
  EXPECT_EQ(Find("Post0")->GetTransform().LocalScale(), glm::vec3(0.0f));
}

// Seats a purchase adds are authored hidden under their level's switch. A restart with the level
// bought must bring them back as reaching it live did (and without a pop); one below the level
// keeps them hidden until the broadcast that reaches it.
TEST_F(ProgressSwitchesTest, EnableTargetsOnProgressShowsAuthoredHiddenTargetsAgainAfterARestart) {
  // Seat0 stands outside the switch and is visible throughout, as a control; the switch lists the
  // two hidden seats as targets.
  const std::string scene = Switch("Seats", "EnableTargetsOnProgress",
                                   R"("_progress": "Seats", "_level": 2, "_pop": true, "_targets": ["s2", "s3"])",
                                   R"([{"id": "s2", "name": "Seat2", "active": false},
                                       {"id": "s3", "name": "Seat3", "active": false}])") +
                            R"(, {"id": "s0", "name": "Seat0"})";
  using Shown = std::vector<bool>;
  auto seats = [this] { return Shown{Active("Seat0"), Active("Seat2"), Active("Seat3")}; };
  // Plays a restart through the disk. The save must be written before its instance is destroyed,
  // and loaded again before the scene is built, because the switches read their level at creation.
  // The ASSERTs leave only this lambda, not the test.
  auto restart = [&] {
    ASSERT_TRUE(Save().SaveToDefaultPath());
    UnloadScene();
    game::SaveFile::DestroyInstance();  // the next start reads the save from the disk
    Save().CreateCachedLevelData();     // as the level manager does
    ASSERT_TRUE(Build(scene));
  };

  ASSERT_TRUE(Build(scene));
  Raise("Seats");
  Run(0.5f);
  EXPECT_EQ(seats(), (Shown{true, false, false}));
  restart();  // level 1 of 2: still hidden, still listening
  EXPECT_EQ(seats(), (Shown{true, false, false}));
  Raise("Seats");
  Run(0.5f);
  // What the live purchase shows becomes the reference for the restart below.
  const Shown live = seats();
  EXPECT_EQ(live, (Shown{true, true, true}));

  restart();
  EXPECT_EQ(seats(), live);  // at once, at creation
  // A pop from zero would still be below full size at this point, so a scale of 1 shows that none
  // was started.
  for (const char* seat : {"Seat2", "Seat3"})
    EXPECT_EQ(Find(seat)->GetTransform().LocalScale(), glm::vec3(1.0f)) << seat << " was popped at the restart";
  Raise("Seats");  // a later broadcast changes nothing
  Run(0.5f);
  EXPECT_EQ(seats(), live);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ProgressSwitchesTest, AFlagOpensOnItsRoomsCounterAndTheZoneShowsObjectsForThePlayerOnly) {
  // Must come before the build, as the scene text refers to the component by this name.
  engine::ComponentRegistry::Instance().RegisterComponent<ShownCounter>("ShownCounter");
  engine::Random::InitState(3);
  ASSERT_TRUE(Build(R"({"id": "flag", "name": "Flag", "components": [
      {"type": "ShapeRenderer"}, {"type": "ClipPlayer", "fields": {"_playAutomatically": false,
        "_clips": [{"Name": "open", "Length": 0.5}, {"Name": "idle", "Loop": true}]}},
      {"type": "FlagWatcher", "fields": {"_animation": "flag", "_renderer": "flag", "_delay": {"_min": 0.2, "_max": 0.3},
                                         "_progressEvent": "ProgressEvent", "_progress": "Blue"}}]},
    {"name": "Zone", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [2, 1, 2]}},
      {"type": "TriggerObjectsActivator", "fields": {"_playerRef": "PlayerRef", "_gameObjects": ["hint"]}}]},
    {"id": "hint", "name": "Hint", "active": false, "components": [{"type": "ShownCounter"}]},
    {"name": "Worker", "position": [-10, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}}]},
    {"id": "pop", "name": "Popped", "components": [{"type": "PopTransform", "fields": {"_hasShown": false}},
      {"type": "NavMeshObstacle"}, {"type": "ObstacleUpdater", "fields": {"_popTransform": "pop", "_obstacle": "pop"}}]})"));
  auto* renderer = Find("Flag")->GetComponent<engine::ShapeRenderer>();
  auto* clips = Find("Flag")->GetComponent<engine::ClipPlayer>();
  EXPECT_FALSE(renderer->IsEnabled());
  // Progress of another name must not start the flag's wait.
  Raise("Other");
  Raise("Blue");
  Run(0.1f);
  EXPECT_FALSE(renderer->IsEnabled());  // the random wait
  // 0.4 s have passed since the broadcast, more than the longest delay of 0.3 s. The flag opened
  // 0.1 to 0.2 s ago, so its 0.5 s opening clip is still playing.
  Run(0.3f);
  EXPECT_TRUE(renderer->IsEnabled());
  EXPECT_TRUE(clips->IsPlaying("open"));
  // Outlasts what is left of the opening clip, after which the looping idle clip must have taken
  // over.
  Run(0.6f);
  EXPECT_TRUE(clips->IsPlaying("idle"));

  MoveTo("Worker", {0, 0, 20});  // a worker changes nothing
  Run(0.1f);
  EXPECT_FALSE(Active("Hint"));
  // Half a unit off the centre is still inside the zone, which reaches one unit to each side.
  MoveTo("Player", {0.5f, 0, 20});
  Run(0.1f);
  EXPECT_TRUE(Active("Hint"));
  MoveTo("Worker", {0, 0, 20});  // nor does a worker coming and going while the player stays
  Run(0.1f);
  MoveTo("Worker", {-10, 0, 0});
  Run(0.1f);
  EXPECT_TRUE(Active("Hint"));
  EXPECT_EQ(Find("Hint")->GetComponent<ShownCounter>()->shown, 1) << "not even hidden for a moment";
  MoveTo("Player", {10, 0, 0});
  Run(0.1f);
  EXPECT_FALSE(Active("Hint"));

  // A finished show carves the obstacle anew: off for one frame, then on.
  auto* obstacle = Find("Popped")->GetComponent<engine::NavMeshObstacle>();
  // The second true makes the show instant, so it finishes within the call and the obstacle is
  // already off on the next line.
  Find("Popped")->GetComponent<game::PopTransform>()->Show(true, true);
  EXPECT_FALSE(obstacle->IsEnabled());
  engine.Step(kFrame);
  EXPECT_TRUE(obstacle->IsEnabled());
}

// A flag whose room has no faculty yet waits for it, and only then for its random delay.
TEST_F(ProgressSwitchesTest, AFlagWaitsForItsRoomBeforeItsDelay) {
  ASSERT_TRUE(Build(R"({"id": "room", "name": "Room", "components": [{"type": "StudentRoom", "fields": {
      "_materials": [{"FacultyType": "Blue", "Material": "Stone", "FloorMaterial": "Grass"}]}}]},
    {"id": "flag", "name": "Flag", "components": [{"type": "ShapeRenderer"}, {"type": "FlagWatcher", "fields": {
      "_renderer": "flag", "_studentRoom": "room", "_delay": {"_min": 0.5, "_max": 0.5},
      "_progressEvent": "ProgressEvent", "_progress": "Blue"}}]})"));
  auto* renderer = Find("Flag")->GetComponent<engine::ShapeRenderer>();
  Raise("Blue");
  // Twice the 0.5 s delay. The flag staying hidden shows that the delay does not count while the
  // room has no faculty.
  Run(1.0f);
  EXPECT_FALSE(renderer->IsEnabled());
  Find("Room")->GetComponent<game::StudentRoom>()->SetFaculty(game::FacultyType::Blue);
  // 0.3 s after the faculty is set the delay is still running; the next 0.3 s bring it to 0.6 s,
  // past the 0.5 s.
  Run(0.3f);
  EXPECT_FALSE(renderer->IsEnabled());
  Run(0.3f);
  EXPECT_TRUE(renderer->IsEnabled());
}

// The finishing plate in a level booted by the level loader: buying it restarts the game.
TEST_F(ProgressSwitchesTest, BuyingTheFinishingPlateRestartsTheGameWithAClearedSave) {
  // The plate costs 10, which the 50 given to the player below covers.
  Prices(R"({"_items": [{"Progress": "Graduation", "Costs": [10]}]})");
  Unlocks(R"({"List": [{"Progress": "Graduation"}]})");
  Names(R"({"_items": []})");
  LoadAsset<game::LevelListSO>("TestLevels", R"({"_levels": [{"name": "Level"}]})");
  const std::map<std::string, std::string> texts{
      {"Startup", R"({"objects": []})"},
      {"Boot", R"({"objects": [{"id": "boot", "components": [
         {"type": "LevelLoader", "fields": {"_levelList": "TestLevels"}},
         {"type": "LevelLoaderRefSetter", "fields": {"_scriptable": "LevelLoaderRef"}}]}]})"},
      {"Level", R"({"objects": [)" + backpacktest::PlayerAndSounds(10) +
                    R"(, {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
         )" + PlateCopy("finish", "Graduation", 0) +
                    R"(,
         {"name": "Finish", "components": [{"type": "FinishZone", "fields": {"_upgradePlate": "finish/upgrade", "_levelLoader": "LevelLoaderRef"}}]}]})"}};
  // The texts are captured by copy because the engine belongs to the fixture and outlives the
  // locals of this test. A name without a text makes the source return false.
  engine.Scenes().SetSceneSource([texts](engine::Engine& e, engine::Scene& s) {
    auto it = texts.find(s.Name());
    return it != texts.end() && engine::ContentLoader::ParseSceneText(e, s, it->second, s.Name());
  });
  engine.Scenes().SetBuildList({"Startup", "Boot", "Level"});
  engine.Scenes().LoadSceneImmediate("Startup");
  // Index 1 in the build list is Boot, whose loader then brings up Level by itself.
  engine.Scenes().LoadScene(1);
  // True once Level is the active scene and its player exists. It is asked on every frame of a
  // load, when there may be no active scene, hence the null check.
  auto levelUp = [this] {
    engine::Scene* active = engine.Scenes().GetActiveScene();
    return active && active->Name() == "Level" && Find("Player");
  };
  // Loading takes an unknown number of frames, so the wait ends on the condition, with 600 frames
  // (10 s) as the limit.
  for (int f = 0; f < 600 && !levelUp(); ++f) engine.Step(kFrame);
  ASSERT_TRUE(levelUp());
  Save().CreateCachedLevelData();
  Money().SetValue(50);
  // Unrelated progress, put in so that its loss at the end proves that the whole save was cleared
  // and not just the plate's own entry.
  Save().AddProgress("SomethingBought");

  MoveTo("Player", {0, 0, 0});
  // The player stands on the plate until the purchase is recorded, for at most 300 frames (5 s).
  for (int f = 0; f < 300 && Save().GetProgress("Graduation") == 0; ++f) engine.Step(kFrame);
  ASSERT_EQ(Save().GetProgress("Graduation"), 1);
  // Waiting for the old level to go has to come first: levelUp would still be true for it, and the
  // next loop would end before any restart had happened.
  for (int f = 0; f < 60 && engine.Scenes().GetSceneByName("Level"); ++f) engine.Step(kFrame);
  EXPECT_EQ(engine.Scenes().GetSceneByName("Level"), nullptr);  // the level was unloaded
  for (int f = 0; f < 600 && !levelUp(); ++f) engine.Step(kFrame);
  EXPECT_TRUE(levelUp());  // and booted again
  EXPECT_EQ(Save().GetProgress("SomethingBought"), 0);
  EXPECT_EQ(Save().GetProgress("Graduation"), 0);
}
