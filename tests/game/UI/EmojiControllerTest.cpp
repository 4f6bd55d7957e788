/*
 * Checks an emoji bubble that appears by chance and hides itself after a delay. Each test builds a
 * scene with one controller, asks it to show, and steps the engine in fixed frames to see when the
 * bubble goes. The delay range is set to exactly one second, so the moment of hiding can be
 * predicted, while the chance varies with the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Ui/Image.h"
#include "game/UI/EmojiController.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"

using game::EmojiController;

namespace {

struct EmojiControllerTest : ::testing::Test {
  engine::Engine engine;

  EmojiController& Build(float chance, const std::string& name = "Emoji") {
    // The fixed seed makes the draws the same on each run, so the test of a 50 percent chance
    // cannot fail now and then.
    engine::Random::InitState(7);
    testsupport::LoadSceneText(engine,
                               R"({"objects": [{"id": "e", "name": ")" + name + R"(", "components": [
        {"type": "Image"},
        {"type": "EmojiController", "fields": {"_hasShown": false, "_image": "e", "_sprites": ["smile", "heart"],
                                              "_delayToHide": {"_min": 1, "_max": 1}, "_chanceToShow": )" +
                                   std::to_string(chance) + "}}]}]}",
                               name);
    return *testsupport::FindComponent<EmojiController>(engine, name);
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, since a product such as 0.9f * 60 may land just
    // below 54 and lose a frame in the cast.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Step(1 / 60.0f);
  }
};

}  // namespace

TEST_F(EmojiControllerTest, ChanceBoundsNeverAndAlways) {
  struct Case {
    float chance;
    bool everShown;
    bool alwaysShown;
  };
  for (const Case& c : {Case{0, false, false}, Case{101, true, true}, Case{50, true, false}}) {
    // A name of its own for each case keeps the lookup from finding a controller of an earlier
    // scene.
    EmojiController& emoji = Build(c.chance, "Emoji" + std::to_string(static_cast<int>(c.chance)));
    int shown = 0;
    for (int i = 0; i < 200; ++i) {
      emoji.TryToShow();
      if (emoji.IsShown()) {
        ++shown;
        // Hidden again before the next try, so that each of the 200 tries starts without a bubble
        // and counts as a separate draw.
        emoji.Show(false, true);
      }
    }
    EXPECT_EQ(shown > 0, c.everShown) << c.chance;
    EXPECT_EQ(shown == 200, c.alwaysShown) << c.chance;
  }
}

TEST_F(EmojiControllerTest, PicksAnEmojiAndHidesAfterTheDelayOfRealTime) {
  EmojiController& emoji = Build(101);
  engine::Time::SetTimeScale(0);  // the hide runs on real time
  emoji.TryToShow();
  EXPECT_TRUE(emoji.IsShown());
  const std::string& sprite = testsupport::FindComponent<engine::Image>(engine, "Emoji")->Sprite();
  EXPECT_TRUE(sprite == "smile" || sprite == "heart") << sprite;
  // 54 frames bring the clock to 0.9 s, short of the 1 s delay; the next 12 bring it to 1.1 s,
  // past it.
  Run(0.9f);
  EXPECT_TRUE(emoji.IsShown());
  Run(0.2f);
  EXPECT_FALSE(emoji.IsShown());
}

TEST_F(EmojiControllerTest, AnEarlyHideCancelsThePendingOne) {
  EmojiController& emoji = Build(101);
  emoji.TryToShow();
  Run(0.5f);
  emoji.Show(false, true);
  emoji.Show(true, true);  // a new bubble gets a full delay of its own
  // The first bubble's hide was due at 1.0 s. The second one opened at 0.5 s, so it must still
  // show at 1.3 s and be gone by 1.6 s, after its own end at 1.5 s.
  Run(0.8f);
  EXPECT_TRUE(emoji.IsShown());
  Run(0.3f);
  EXPECT_FALSE(emoji.IsShown());
}
