/*
 * Steps a one-object scene at 60 frames a second and counts clip starts, to check the first wait,
 * the steady repeats and the restart after the object is switched off and on.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Services/ClipPlayer.h"
#include "game/Visuals/RepeatedAnimation.h"
#include "tests/game/Support/SceneText.h"

TEST(RepeatedAnimation, StaysStillThenReplaysAfterEachWaitAndAgainAfterReactivation) {
  engine::Engine engine;
  // The clip player comes after the repeater on purpose: it plays itself when enabled.
  testsupport::LoadSceneText(engine, R"({"objects": [{"id": "owl", "name": "Owl", "components": [
      {"type": "RepeatedAnimation", "fields": {"_animation": "owl", "_repeatRange": {"_min": 1, "_max": 1}}},
      {"type": "ClipPlayer", "fields": {"_clips": [{"Name": "blink", "Length": 0.2}]}}]}]})");
  auto* clip = testsupport::FindComponent<engine::ClipPlayer>(engine, "Owl");
  ASSERT_NE(clip, nullptr);
  auto run = [&](float seconds) {
    int starts = 0;
    bool was = clip->IsPlaying();
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      engine.Step(1 / 60.0f);
      // A start is a change from still to playing, so a clip that plays over several frames counts
      // once.
      if (clip->IsPlaying() && !was) ++starts;
      was = clip->IsPlaying();
    }
    return starts;
  };
  engine.Step(1 / 60.0f);
  EXPECT_FALSE(clip->IsPlaying());  // stopped on creation
  EXPECT_EQ(run(0.9f), 0);
  // 55 frames have passed and 180 more end at 235: starts near 60, 120 and 180 fit, a fourth near
  // 240 does not.
  EXPECT_EQ(run(3.0f), 3);  // one frame, then every second

  clip->GetGameObject().SetActive(false);
  clip->GetGameObject().SetActive(true);
  EXPECT_GE(run(2.5f), 2);
}
