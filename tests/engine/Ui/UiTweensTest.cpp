/*
 * Runs fill and fade tweens through to their ends in fixed frames, then destroys the animated
 * object to see its tween stop.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/UiTweens.h"

TEST(UiTweens, FillAndFadeReachTheirEndsAndStopWithTheirElement) {
  engine::Engine e;
  engine::GameObject& go = e.CreateGameObject("bar");
  auto& image = go.AddComponent<engine::Image>();
  auto& group = go.AddComponent<engine::CanvasGroup>();
  image.SetFillAmount(0);
  engine::DoFillAmount(image, 1.0f, 0.5f).SetEase(engine::Ease::Linear);
  engine::DoFade(group, 0.0f, 0.5f);
  // Fifteen frames are 0.25 s, half the tween. A frame adds about 0.033, so the 0.02 tolerance
  // catches a tween one frame off.
  for (int i = 0; i < 15; ++i) e.Step(1 / 60.0f);
  EXPECT_NEAR(image.FillAmount(), 0.5f, 0.02f);
  for (int i = 0; i < 15; ++i) e.Step(1 / 60.0f);
  EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
  engine::Tween t = engine::DoFillAmount(image, 0.0f, 1.0f);
  e.Destroy(&go);
  e.Step(1 / 60.0f);
  e.Step(1 / 60.0f);
  EXPECT_FALSE(t.IsPlaying());
}
