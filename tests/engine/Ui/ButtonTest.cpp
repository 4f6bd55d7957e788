/*
 * Checks how clicks reach buttons: first by calling a button directly under nested canvas groups,
 * then by a screen point through the raycaster. The first fixture builds window, row and button,
 * and a counter subscribed to the button shows whether a click really ran its handlers. The second
 * builds overlapping full-screen buttons on several canvases, where drawing order, image settings
 * and groups decide which one is hit. An image test between them covers the limits of the fill
 * amount, both from code and from loaded fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/UiRaycaster.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

// A window (canvas group) holding a row (canvas group) holding a button, as the level-up window.
struct UiButton : ::testing::Test {
  Engine engine;
  // Plain pointers to components that belong to the engine's objects; SetUp fills them before each
  // test.
  CanvasGroup* window;
  CanvasGroup* row;
  Button* button;
  int clicks = 0;
  void SetUp() override {
    GameObject& w = engine.CreateGameObject("Window");
    window = &w.AddComponent<CanvasGroup>();
    GameObject& r = engine.CreateGameObject("Row", &w.GetTransform());
    row = &r.AddComponent<CanvasGroup>();
    GameObject& b = engine.CreateGameObject("Continue", &r.GetTransform());
    button = &b.AddComponent<Button>();
    button->OnClick.Subscribe(this, [this] { ++clicks; });
  }
};

}  // namespace

TEST_F(UiButton, ClickRunsOnlyWhenEveryGoverningGroupAllowsIt) {
  // Click returns whether it was allowed, and the counter proves that the handlers ran, so both
  // are checked.
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(clicks, 1);

  window->SetInteractable(false);
  EXPECT_FALSE(button->Click());
  row->SetIgnoreParentGroups(true);  // the row cuts the window off
  EXPECT_TRUE(button->Click());
  row->SetIgnoreParentGroups(false);
  window->SetEnabled(false);  // a disabled group governs nothing
  EXPECT_TRUE(button->Click());
  window->SetEnabled(true);
  window->SetInteractable(true);

  button->SetInteractable(false);
  EXPECT_FALSE(button->Click());
  button->SetInteractable(true);
  button->GetGameObject().SetActive(false);
  EXPECT_FALSE(button->Click());
  // Three clicks got through: the first, the one with the window cut off and the one with the
  // window's group disabled. The refused ones ran no handler.
  EXPECT_EQ(clicks, 3);
}

TEST_F(UiButton, GroupAlphaMultipliesUpToAnIgnoringGroup) {
  window->SetAlpha(0.5f);
  row->SetAlpha(0.5f);
  // Both groups count: 0.5 · 0.5 = 0.25. Once the row ignores its parents, only its own 0.5 is
  // left.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button->GetGameObject()), 0.25f);
  row->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button->GetGameObject()), 0.5f);
  window->SetAlpha(3);  // clamped
  EXPECT_FLOAT_EQ(window->Alpha(), 1.0f);

  EXPECT_TRUE(CanvasGroup::AllowsRaycasts(button->GetGameObject()));
  // Ignoring parents does not free the row from its own setting, which still blocks the button
  // below it.
  row->SetBlocksRaycasts(false);
  EXPECT_FALSE(CanvasGroup::AllowsRaycasts(button->GetGameObject()));
}

TEST_F(UiButton, ThrowingHandlerIsLoggedAndTheNextStillRuns) {
  int after = 0;
  // Sits between the fixture's counter and `after`, so the test sees handlers on both sides of the
  // one that throws.
  button->OnClick.Subscribe(nullptr, [] { throw std::runtime_error("bad handler"); });
  button->OnClick.Subscribe(nullptr, [&after] { ++after; });
  LogCapture log;
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad handler"));
}

TEST(UiImage, FillAmountStaysInZeroToOne) {
  Engine engine;
  Image& image = engine.CreateGameObject("Bar").AddComponent<Image>();
  struct Case {
    float in, out;
  };
  // NaN needs a case of its own: its comparisons are all false, so a simple clamp could let it
  // through. Here it must become 0.
  for (Case c : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{1.5f, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    image.SetFillAmount(c.in);
    EXPECT_FLOAT_EQ(image.FillAmount(), c.out) << c.in;
  }

  // Content outside 0..1 is a designer mistake the load refuses; code may clamp.
  EXPECT_EQ(testsupport::LoadFields(image, R"({"_fillAmount": 2})"),
            "<fields>: at /_fillAmount: expected a number in the range 0 to 1, got 2");
  // An assertion, because the checks below mean nothing if the fields did not load.
  ASSERT_EQ(
      testsupport::LoadFields(
          image,
          R"({"_sprite": "coin", "_type": "Filled", "_fillMethod": "Radial360", "_fillAmount": 0.25, "_color": [1, 0, 0, 0.5]})"),
      "");
  EXPECT_EQ(image.Type(), ImageType::Filled);
  EXPECT_EQ(image.GetFillMethod(), FillMethod::Radial360);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
  EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(image.Sprite(), "coin");
}

namespace {
struct UiRaycast : ::testing::Test {
  Engine engine;
  GameObject& NewCanvas(int order) {
    GameObject& go = engine.CreateGameObject("Canvas");
    go.AddComponent<Canvas>().SetSortingOrder(order);
    go.AddComponent<RectTransform>();
    return go;
  }
  // A full-screen button with an image, under `parent`.
  Button& NewButton(GameObject& parent, const char* name) {
    GameObject& go = engine.CreateGameObject(name, &parent.GetTransform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    // Anchors at the parent's opposite corners and no extra size make the rectangle fill the
    // parent, so buttons made here overlap completely.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    go.AddComponent<Image>();
    return go.AddComponent<Button>();
  }
};
}  // namespace

TEST_F(UiRaycast, TopMostTargetTakesTheHit) {
  GameObject& popup = NewCanvas(10);  // created first, yet above by its sorting order
  GameObject& hud = NewCanvas(0);
  Button& below = NewButton(hud, "below");
  Button& first = NewButton(popup, "first");
  Button& last = NewButton(popup, "last");  // drawn after "first": on top of it
  // This point lies inside all three buttons, so only their order and settings decide the hit.
  const glm::vec2 p(640, 360);
  EXPECT_EQ(UiRaycaster::ButtonAt(p), &last);

  // A button is hit through its image, so turning the image's target off lets the point fall to
  // the button beneath.
  last.GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(UiRaycaster::ButtonAt(p), &first);
  // The group covers the whole popup, so both of its buttons drop out and the lower canvas is
  // reached.
  popup.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);  // a hidden window lets hits through
  EXPECT_EQ(UiRaycaster::ButtonAt(p), &below);

  int clicks = 0;
  below.OnClick.Subscribe(nullptr, [&clicks] { ++clicks; });
  // The click takes the same path as the lookup and must run the found button's handler once.
  EXPECT_TRUE(UiRaycaster::ClickAt(p));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(UiRaycaster::ClickAt({-5, 360}));  // off screen: nothing there
}
