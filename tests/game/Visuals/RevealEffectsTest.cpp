/*
 * Pins the curves of a reveal, stretch and scale, as plain functions of progress, so no engine or
 * frames are needed.
 */
#include <gtest/gtest.h>

#include "game/Visuals/RevealEffects.h"

using game::RevealEffects;

TEST(RevealEffects, StretchedTallWhileGrowingFlatWhileSettlingAndPlainAtTheEnds) {
  struct Case {
    float progress, growShare, stretch;
  };
  // With a grow share of 0.75, progress 0.375 is halfway through growing and gives 1.3, while
  // 0.875 is halfway through settling and gives 0.84. Progress outside 0 to 1 gives 1, as the ends
  // do.
  const Case cases[] =
      {
          {0.0f, 0.75f, 1.0f},    {0.375f, 0.75f, 1.3f}, {0.75f, 0.75f, 1.0f},
          {0.875f, 0.75f, 0.84f}, {1.0f, 0.75f, 1.0f},   {-1.0f, 0.75f, 1.0f},
          {2.0f, 0.75f, 1.0f},    {0.25f, 0.5f, 1.3f},   {0.5f, 0.0f, 1.0f},  // a pop with no growth is not bent
      };
  for (const Case& c : cases)
    EXPECT_NEAR(RevealEffects::Stretch(c.progress, c.growShare), c.stretch, 1e-4f) << c.progress << " " << c.growShare;
}

TEST(RevealEffects, APlayedRevealGrowsPastItsSizeAndSettlesOnIt) {
  EXPECT_EQ(RevealEffects::Scale(0.0f), 0.0f);
  EXPECT_NEAR(RevealEffects::Scale(0.75f), 1.1f, 1e-5f);
  EXPECT_EQ(RevealEffects::Scale(1.0f), 1.0f);
  float last = 0;
  for (float t = 0.05f; t < 0.75f; t += 0.05f) {
    EXPECT_GT(RevealEffects::Scale(t), last) << t;
    last = RevealEffects::Scale(t);
  }
  EXPECT_GT(RevealEffects::Scale(0.9f), 1.0f);
  EXPECT_LT(RevealEffects::Scale(0.9f), 1.1f);
}
