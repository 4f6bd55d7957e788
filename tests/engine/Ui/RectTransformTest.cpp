/*
 * Checks how rectangles come out of anchors, pivot, anchored position and size delta, and how
 * points pass between parent, canvas, screen and world space. The fixture puts a canvas on a 1080
 * by 1920 screen, and each test hangs rectangles below it or asks the canvas itself, then compares
 * against numbers worked by hand. No test steps the engine, so a changed setter or screen size
 * must show in the very next read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/RectTransform.h"

using namespace engine;

namespace {

// An overlay canvas at its reference resolution (one pixel per canvas unit) unless a test
// changes the screen.
struct UiRectTransform : ::testing::Test {
  Engine engine;
  Canvas* canvas;
  RectTransform* root;
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    GameObject& go = engine.CreateGameObject("HUD");
    canvas = &go.AddComponent<Canvas>();
    root = &go.AddComponent<RectTransform>();
  }
  RectTransform& Child(Transform& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos,
                       glm::vec2 size) {
    RectTransform& rt = engine.CreateGameObject("Rect", &parent).AddComponent<RectTransform>();
    rt.SetAnchorMin(aMin);
    rt.SetAnchorMax(aMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return rt;
  }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-3f) {
  EXPECT_NEAR(r.X, x, eps);
  EXPECT_NEAR(r.Y, y, eps);
  EXPECT_NEAR(r.Width, w, eps);
  EXPECT_NEAR(r.Height, h, eps);
}

}  // namespace

TEST_F(UiRectTransform, AnchorsPivotAndSizeLayOutInTheCanvas) {
  struct Case {
    const char* what;
    glm::vec2 aMin, aMax, pivot, pos, size;
    Rect expected;  // canvas space
  };
  // The size is the anchor span plus the size delta, and the pivot sits at the anchored position
  // from its anchor. Stretched: width 1080 - 40 = 1040 around x = 540, so the left edge is 540 -
  // 520 = 20. Top bar: the pivot is the top edge at 1920 - 50 = 1870, so the bottom edge is 1870 -
  // 120 = 1750.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {870, 1810, 200, 100}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 120}, {0, 1750, 1080, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform& rt = Child(root->GetTransform(), c.aMin, c.aMax, c.pivot, c.pos, c.size);
    ExpectRect(rt.CanvasRect(), c.expected.X, c.expected.Y, c.expected.Width, c.expected.Height);
    EXPECT_EQ(rt.GetCanvas(), canvas);
  }

  // Nested: Rect() is in the parent's space, origin at the parent's pivot.
  RectTransform& panel = Child(root->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  // The panel's pivot is its centre, so the icon's left edge is 30 - 5 = 25 in the panel's space.
  // In canvas space the same centre is (540, 960), which gives 540 + 25 = 565 and 960 - 5 = 955.
  // LocalRect measures from the icon's own pivot and ignores the 30.
  RectTransform& icon = Child(panel.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {10, 10});
  ExpectRect(icon.Rect(), 25, -5, 10, 10);
  ExpectRect(icon.CanvasRect(), 565, 955, 10, 10);
  ExpectRect(icon.LocalRect(), -5, -5, 10, 10);
}

TEST_F(UiRectTransform, OverlayScalesToTheScreenByWidthOrHeightMatch) {
  Screen::SetSize(1280, 720);
  struct Case {
    float match, scale;
  };
  // Match 0 scales by width (about 1.185) and match 1 by height (0.375). Halfway is their
  // geometric mean, the root of 1.185 * 0.375, about 0.667, not the arithmetic mean of 0.78.
  for (Case c : {Case{0, 1280.0f / 1080.0f}, Case{1, 720.0f / 1920.0f},
                 Case{0.5f, std::sqrt(1280.0f / 1080.0f * 720.0f / 1920.0f)}}) {
    SCOPED_TRACE(c.match);
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->Size().y * c.scale, 720.0f, 1e-2f);  // the canvas always covers the screen
  }

  canvas->SetMatchWidthOrHeight(1);  // 0.375 pixels per unit
  RectTransform& badge = Child(root->GetTransform(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
  ExpectRect(badge.ScreenRect(), 3.75f, 7.5f, 37.5f, 18.75f);

  // Screen ↔ local round trip, and an anchored position that puts the pivot on a screen point.
  const glm::vec2 screen(300, 200);
  glm::vec2 back = badge.LocalToScreenPoint(badge.ScreenToLocalPoint(screen));
  EXPECT_NEAR(back.x, 300, 1e-3f);
  EXPECT_NEAR(back.y, 200, 1e-3f);
  badge.SetAnchoredPosition(badge.AnchoredPositionForScreenPoint(screen));
  EXPECT_NEAR(badge.ScreenRect().X, 300, 1e-3f);  // pivot (0, 0) is the lower-left corner
  EXPECT_NEAR(badge.ScreenRect().Y, 200, 1e-3f);
}

TEST_F(UiRectTransform, WorldPointInFrontOfTheCameraMapsToTheCanvasCentre) {
  GameObject& camGo = engine.CreateGameObject("Camera");
  camGo.GetTransform().SetPosition({0, 10, -8});
  camGo.GetTransform().LookAt({0, 0, 0});
  Camera& cam = camGo.AddComponent<Camera>();
  // The camera looks straight at the world origin, so that point falls on the middle of the view,
  // which is half of 1080 by 1920.
  glm::vec2 p = canvas->WorldToCanvas(cam, {0, 0, 0});
  EXPECT_NEAR(p.x, 540, 1e-2f);
  EXPECT_NEAR(p.y, 960, 1e-2f);
}
