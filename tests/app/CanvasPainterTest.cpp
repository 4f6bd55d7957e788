#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "app/CanvasPainter.h"
#include "app/SpriteAtlas.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"
#include "game/Visuals/RevealEffects.h"

namespace {

// Dear ImGui with its own font and no window: the painter writes triangles into a draw list.
struct ImGuiFrame {
  ImGuiFrame() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->AddFontDefault();
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
  }
  ~ImGuiFrame() {
    ImGui::Render();
    ImGui::DestroyContext();
  }
  ImFont* Font() const { return ImGui::GetIO().Fonts->Fonts[0]; }
};

// A painter writing into that frame's background list (the sprites not uploaded: images draw
// plain, the geometry is the same).
struct Painting : ImGuiFrame {
  app::SpriteAtlas atlas;
  app::CanvasPainter painter{atlas, Font(), nullptr};
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  /// Starts a frame at 1280×720; the index of the first vertex it will write.
  int Begin() {
    painter.BeginFrame({1280, 720}, {1, 1});
    return dl.VtxBuffer.Size;
  }
};

engine::GameObject& Child(engine::Engine& e, engine::GameObject& parent, const char* name, glm::vec2 size) {
  engine::GameObject& go = e.CreateGameObject(name, &parent.GetTransform());
  go.AddComponent<engine::RectTransform>().SetSizeDelta(size);
  return go;
}

// The extent of the vertices written since `first`, in display points.
ImVec2 Extent(const ImDrawList& dl, int first) {
  ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
  for (int i = first; i < dl.VtxBuffer.Size; ++i) {
    const ImVec2 p = dl.VtxBuffer[i].pos;
    lo = ImVec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
    hi = ImVec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
  }
  return {hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// A line of text laid out along its box turns with its Transform: upright it is wide and low, a
// quarter turn makes it tall and narrow, half a turn keeps its extent, and every glyph turns.
TEST(AppCanvasPainter, TextTurnsWithItsTransform) {
  struct Case {
    float degrees;
    bool tall;
  } cases[] = {{0, false}, {90, true}, {-90, true}, {180, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    engine::Engine e;
    engine::Screen::SetSize(1280, 720);
    engine::GameObject& canvas = e.CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    engine::GameObject& label = Child(e, canvas, "Label", {500, 60});
    label.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("A WIDE LINE OF TEXT");
    text.SetFontSize(40);

    Painting paint;
    ImDrawList& dl = paint.dl;
    const int first = paint.Begin();
    paint.painter.PaintOverlays(e, dl);
    const ImVec2 extent = Extent(dl, first);
    ASSERT_GT(extent.x * extent.y, 0.0f) << "the text was drawn";
    EXPECT_EQ(extent.y > 2 * extent.x, c.tall) << extent.x << " × " << extent.y;
    EXPECT_EQ(extent.x > 2 * extent.y, !c.tall) << extent.x << " × " << extent.y;
    // The glyphs themselves turn (not only the line wrapped into a turned box): a glyph's upper
    // edge, its first two corners, runs along the turned baseline.
    const ImVec2 a = dl.VtxBuffer[first].pos, b = dl.VtxBuffer[first + 1].pos;
    const float edge = std::atan2(-(b.y - a.y), b.x - a.x) * 180.0f / 3.14159265f;
    EXPECT_NEAR(std::remainder(edge - c.degrees, 360.0f), 0.0f, 1.0f);
  }
}

// A switched-off button's image is greyed; an image on a button that can be pressed, and one on
// no button, keep their colour.
TEST(AppCanvasPainter, ASwitchedOffButtonDrawsGrey) {
  engine::Engine e;
  engine::Screen::SetSize(1280, 720);
  engine::GameObject& canvas = e.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::RectTransform>();
  struct Case {
    const char* name;
    int button;  // 0 none, 1 interactable, 2 switched off
    bool grey;
  } cases[] = {{"plain", 0, false}, {"on", 1, false}, {"off", 2, true}};
  for (const Case& c : cases) {
    engine::GameObject& go = Child(e, canvas, c.name, {100, 100});
    go.AddComponent<engine::Image>().SetColor(engine::Color(0.2f, 0.8f, 0.3f, 1));
    if (c.button) go.AddComponent<engine::Button>().SetInteractable(c.button == 1);
  }
  Painting paint;
  ImDrawList& dl = paint.dl;
  const int first = paint.Begin();
  paint.painter.PaintOverlays(e, dl);
  ASSERT_EQ(dl.VtxBuffer.Size - first, 12) << "three quads";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const ImU32 col = dl.VtxBuffer[first + 4 * i].col;
    const int r = col >> IM_COL32_R_SHIFT & 0xFF, g = col >> IM_COL32_G_SHIFT & 0xFF,
              b = col >> IM_COL32_B_SHIFT & 0xFF;
    EXPECT_EQ(r == g && g == b, cases[i].grey) << r << "," << g << "," << b;
  }
}

// Graphics outside any canvas at one place: a child goes under its parent (a bar's track under
// its fill), siblings keep their order (a bubble's background under its icon).
TEST(AppCanvasPainter, AtOnePlaceAWidgetsChildGoesUnderItsParent) {
  engine::Engine e;
  engine::Screen::SetSize(1280, 720);
  engine::GameObject& cam = e.CreateGameObject("Camera");
  cam.GetTransform().SetPosition({0, 0, -10});
  auto& camera = cam.AddComponent<engine::Camera>();
  auto image = [&](engine::GameObject& go, engine::Color c) { go.AddComponent<engine::Image>().SetColor(c); };
  engine::GameObject& bar = e.CreateGameObject("Fill");
  image(bar, engine::Color(1, 0, 0, 1));
  engine::GameObject& track = e.CreateGameObject("Track", &bar.GetTransform());
  image(track, engine::Color(0, 0, 1, 1));
  engine::GameObject& bubble = e.CreateGameObject("Bubble");
  bubble.GetTransform().SetPosition({2, 0, 0});
  engine::GameObject& background = e.CreateGameObject("Background", &bubble.GetTransform());
  image(background, engine::Color(0, 1, 0, 1));
  engine::GameObject& icon = e.CreateGameObject("Icon", &bubble.GetTransform());
  image(icon, engine::Color(1, 1, 1, 1));

  Painting paint;
  ImDrawList& dl = paint.dl;
  const int first = paint.Begin();
  paint.painter.PaintWorld(e, &camera, dl);
  auto firstOf = [&](ImU32 colour) {
    for (int i = first; i < dl.VtxBuffer.Size; ++i)
      if (dl.VtxBuffer[i].col == colour) return i;
    return -1;
  };
  const int fill = firstOf(IM_COL32(255, 0, 0, 255)), under = firstOf(IM_COL32(0, 0, 255, 255));
  const int back = firstOf(IM_COL32(0, 255, 0, 255)), front = firstOf(IM_COL32(255, 255, 255, 255));
  ASSERT_TRUE(fill >= 0 && under >= 0 && back >= 0 && front >= 0);
  EXPECT_LT(under, fill) << "the track first, under the fill";
  EXPECT_LT(back, front) << "the background first, under the icon";
}

// A world-space label inside a station that is being revealed grows with the station: small
// early in its pop, its own size once the pop is over.
TEST(AppCanvasPainter, AWorldLabelInsideARevealGrowsWithIt) {
  engine::Engine e;
  engine::Screen::SetSize(1280, 720);
  engine::GameObject& cam = e.CreateGameObject("Camera");
  cam.GetTransform().SetPosition({0, 1, -10});
  auto& camera = cam.AddComponent<engine::Camera>();
  engine::GameObject& shop = e.CreateGameObject("Shop");
  engine::GameObject& label = e.CreateGameObject("Label", &shop.GetTransform());
  label.GetTransform().SetLocalPosition({0, 2, 0});
  label.AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
  label.AddComponent<engine::RectTransform>().SetSizeDelta({2, 1});
  label.AddComponent<engine::Image>();

  Painting paint;
  auto width = [&] {
    const int first = paint.Begin();
    paint.painter.PaintWorld(e, &camera, paint.dl);
    return Extent(paint.dl, first).x;
  };
  const float plain = width();
  ASSERT_GT(plain, 10.0f);
  game::RevealEffects::Play(shop.GetTransform());
  e.Step(1 / 60.0f);
  e.Step(1 / 60.0f);
  EXPECT_LT(width(), plain * 0.5f);
  for (int i = 0; i < 30; ++i) e.Step(1 / 60.0f);
  EXPECT_NEAR(width(), plain, 0.5f);
}

namespace {

// The box, in display points (y down), of the vertices written since `first` in `colour`; empty
// (lo > hi) when none is.
struct Drawn {
  ImVec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  bool Empty() const { return lo.x > hi.x; }
};
Drawn DrawnIn(const ImDrawList& dl, int first, ImU32 colour) {
  Drawn d;
  for (int i = first; i < dl.VtxBuffer.Size; ++i) {
    if (dl.VtxBuffer[i].col != colour) continue;
    const ImVec2 p = dl.VtxBuffer[i].pos;
    d.lo = ImVec2(std::min(d.lo.x, p.x), std::min(d.lo.y, p.y));
    d.hi = ImVec2(std::max(d.hi.x, p.x), std::max(d.hi.y, p.y));
  }
  return d;
}
bool Overlap(const Drawn& a, const Drawn& b) {
  return !a.Empty() && !b.Empty() && a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
}

const ImU32 kLabel = IM_COL32(255, 0, 0, 255), kPanel = IM_COL32(0, 0, 255, 255);

// A camera 10 units before a world label (a 2 × 1 canvas at height `labelY`), under a HUD with
// one panel across the top of the screen (`panel` pixels wide and high); `window` makes the HUD a
// window (a CanvasGroup on its canvas).
struct HudFixture {
  engine::Engine e;
  engine::Camera* camera = nullptr;
  HudFixture(float labelY, glm::vec2 panel, bool window) {
    engine::Screen::SetSize(1280, 720);
    engine::GameObject& cam = e.CreateGameObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    engine::GameObject& label = e.CreateGameObject("Label");
    label.GetTransform().SetPosition({0, labelY, 0});
    label.AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
    label.AddComponent<engine::RectTransform>().SetSizeDelta({2, 1});
    label.AddComponent<engine::Image>().SetColor(engine::Color(1, 0, 0, 1));
    if (panel.x <= 0) return;
    engine::GameObject& hud = e.CreateGameObject("Hud");
    hud.AddComponent<engine::Canvas>();
    hud.AddComponent<engine::RectTransform>();
    if (window) hud.AddComponent<engine::CanvasGroup>();
    engine::GameObject& box = Child(e, hud, "Panel", panel);
    auto& rect = *box.GetComponent<engine::RectTransform>();
    rect.SetAnchorMin({0.5f, 1});
    rect.SetAnchorMax({0.5f, 1});
    rect.SetPivot({0.5f, 1});
    box.AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 1, 1));
  }
  // The label and the panel as painted.
  std::pair<Drawn, Drawn> Paint() {
    Painting paint;
    const int first = paint.Begin();
    paint.painter.PaintWorld(e, camera, paint.dl);
    paint.painter.PaintOverlays(e, paint.dl);
    return {DrawnIn(paint.dl, first, kLabel), DrawnIn(paint.dl, first, kPanel)};
  }
};

}  // namespace

// A world label that would be drawn under a HUD panel is pushed clear of it, no farther than its
// own size; one the panel covers too far is not drawn; a label clear of the panels, and any label
// under a window (which covers the world whole), is drawn where it is.
TEST(AppCanvasPainter, WorldWidgetsKeepClearOfTheHudsPanels) {
  const Drawn free = HudFixture(5.2f, {0, 0}, false).Paint().first;
  ASSERT_FALSE(free.Empty());
  ASSERT_LT(free.lo.y, 100.0f) << "the label reaches into the top 100 points";
  struct Case {
    const char* name;
    float labelY;
    glm::vec2 panel;
    bool window;
    enum { Same, Pushed, Hidden } expect;
  } cases[] = {{"under a panel", 5.2f, {400, 100}, false, Case::Pushed},
               {"deep under a wide panel", 5.2f, {1280, 300}, false, Case::Hidden},
               {"under a window", 5.2f, {400, 100}, true, Case::Same},
               {"clear of the panel", 0.0f, {400, 100}, false, Case::Same}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn alone = HudFixture(c.labelY, {0, 0}, false).Paint().first;
    HudFixture fixture(c.labelY, c.panel, c.window);
    const auto [label, panel] = fixture.Paint();
    ASSERT_FALSE(panel.Empty());
    switch (c.expect) {
      case Case::Same:
        EXPECT_NEAR(label.lo.x, alone.lo.x, 0.01f);
        EXPECT_NEAR(label.lo.y, alone.lo.y, 0.01f);
        break;
      case Case::Pushed: {
        ASSERT_FALSE(label.Empty());
        EXPECT_FALSE(Overlap(label, panel))
            << "label " << label.lo.y << ".." << label.hi.y << ", panel to " << panel.hi.y;
        const float moved = std::abs(label.lo.x - alone.lo.x) + std::abs(label.lo.y - alone.lo.y);
        EXPECT_GT(moved, 0.0f);
        EXPECT_LE(moved, std::max(alone.hi.x - alone.lo.x, alone.hi.y - alone.lo.y) + 0.5f);
        EXPECT_NEAR(label.hi.x - label.lo.x, alone.hi.x - alone.lo.x, 0.01f) << "moved, not squeezed";
        break;
      }
      case Case::Hidden:
        EXPECT_TRUE(label.Empty());
        break;
    }
  }
}

// A student's wish bubble over its own take bar goes up until the bar shows whole; a bubble over
// another student's bar stays where it is (only a widget's own bar moves it).
TEST(AppCanvasPainter, ABubbleNeverCoversItsOwnBar) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "its own bar" : "another student's bar");
    engine::Engine e;
    engine::Screen::SetSize(1280, 720);
    engine::GameObject& cam = e.CreateGameObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<engine::Camera>();
    // A student: its bar holder with the fill and the track under it, and its bubble with the
    // background and the icon; the bar of `own` false belongs to a second student at the same place.
    engine::GameObject& student = e.CreateGameObject("Student");
    engine::GameObject& other = e.CreateGameObject("Other");
    engine::GameObject& holder = e.CreateGameObject("FillBar", &(own ? student : other).GetTransform());
    holder.GetTransform().SetLocalPosition({0, -0.3f, 0});
    engine::GameObject& fill = e.CreateGameObject("Fill", &holder.GetTransform());
    fill.AddComponent<engine::RectTransform>().SetSizeDelta({1.1f, 0.16f});
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.SetType(engine::ImageType::Filled);
    fillImage.SetFillMethod(engine::FillMethod::Horizontal);
    fillImage.SetFillAmount(0.5f);
    fillImage.SetColor(engine::Color(0, 1, 0, 1));
    engine::GameObject& track = e.CreateGameObject("Track", &fill.GetTransform());
    track.AddComponent<engine::RectTransform>().SetSizeDelta({1.24f, 0.3f});
    track.AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 1));
    engine::GameObject& bubble = e.CreateGameObject("Bubble", &student.GetTransform());
    bubble.GetTransform().SetLocalPosition({0, 0.3f, 0});
    engine::GameObject& back = e.CreateGameObject("Background", &bubble.GetTransform());
    back.AddComponent<engine::RectTransform>().SetSizeDelta({1.3f, 1.3f});
    back.AddComponent<engine::Image>().SetColor(engine::Color(1, 0, 0, 1));
    engine::GameObject& icon = e.CreateGameObject("Icon", &bubble.GetTransform());
    icon.AddComponent<engine::RectTransform>().SetSizeDelta({0.8f, 0.8f});
    icon.AddComponent<engine::Image>().SetColor(engine::Color(1, 1, 1, 1));

    Painting paint;
    const int first = paint.Begin();
    paint.painter.PaintWorld(e, &camera, paint.dl);
    const Drawn background = DrawnIn(paint.dl, first, kLabel), front = DrawnIn(paint.dl, first, IM_COL32_WHITE);
    const Drawn bar = DrawnIn(paint.dl, first, IM_COL32(0, 0, 0, 255));
    ASSERT_FALSE(background.Empty() || front.Empty() || bar.Empty());
    EXPECT_EQ(!Overlap(background, bar), own) << background.hi.y << " over the bar from " << bar.lo.y;
    // The icon moved with its background: still in its middle.
    EXPECT_NEAR((front.lo.y + front.hi.y) * 0.5f, (background.lo.y + background.hi.y) * 0.5f, 0.5f);
  }
}

// Where a bubble hanging over a plate meets the plate's label, the label reads whole: a student's
// wish bubble or a quest bubble that would cover it goes up, just clear of it, and the label stays
// where it is; a bubble over a picture with no text (a plate's floor ring) stays where it is.
TEST(AppCanvasPainter, ABubbleGoesUpClearOfAPlatesLabel) {
  const ImU32 kBubble = IM_COL32(0, 255, 0, 255);
  struct Case {
    const char* name;
    bool labelHasText;
    bool bubbleIsCanvas;  // a quest bubble's card, else a student's loose wish bubble
    bool pushed;
  } cases[] = {{"a wish bubble over a label", true, false, true},
               {"a quest bubble over a label", true, true, true},
               {"a wish bubble over a picture", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawn alonePlate;  // the label with no bubble near it
    for (const bool withBubble : {false, true}) {
      engine::Engine e;
      engine::Screen::SetSize(1280, 720);
      engine::GameObject& cam = e.CreateGameObject("Camera");
      cam.GetTransform().SetPosition({0, 0, -10});
      auto& camera = cam.AddComponent<engine::Camera>();
      // The plate's label: a 2 × 1 card with its price on it, at the plate.
      engine::GameObject& label = e.CreateGameObject("Label");
      label.AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
      label.AddComponent<engine::RectTransform>().SetSizeDelta({2, 1});
      label.AddComponent<engine::Image>().SetColor(engine::Color(1, 0, 0, 1));
      if (c.labelHasText) Child(e, label, "Cost", {1.5f, 0.5f}).AddComponent<engine::Text>().SetText("250");
      // The bubble, a little higher in the world: half of it over the label.
      engine::GameObject& owner = e.CreateGameObject("Student");
      owner.GetTransform().SetPosition({0, 0.5f, 0});
      if (withBubble) {
        engine::GameObject& bubble = e.CreateGameObject("Bubble", &owner.GetTransform());
        if (c.bubbleIsCanvas) bubble.AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
        bubble.AddComponent<engine::RectTransform>().SetSizeDelta({1.2f, 1.0f});
        bubble.AddComponent<engine::Image>().SetColor(engine::Color(0, 1, 0, 1));
        if (c.bubbleIsCanvas) Child(e, bubble, "Text", {1.0f, 0.5f}).AddComponent<engine::Text>().SetText("Go");
      }
      Painting paint;
      const int first = paint.Begin();
      paint.painter.PaintWorld(e, &camera, paint.dl);
      const Drawn plate = DrawnIn(paint.dl, first, kLabel), bubble = DrawnIn(paint.dl, first, kBubble);
      ASSERT_FALSE(plate.Empty());
      if (!withBubble) {
        alonePlate = plate;
        continue;
      }
      ASSERT_FALSE(bubble.Empty());
      EXPECT_NEAR(plate.lo.y, alonePlate.lo.y, 0.01f) << "the label keeps its place";
      if (c.pushed) {
        EXPECT_FALSE(Overlap(bubble, plate))
            << "bubble " << bubble.lo.y << ".." << bubble.hi.y << ", label from " << plate.lo.y;
        EXPECT_LE(bubble.hi.y, plate.lo.y) << "the bubble went up, not down";
        EXPECT_GT(bubble.hi.y, plate.lo.y - 20.0f) << "just clear of the label, not far off";
      } else {
        EXPECT_TRUE(Overlap(bubble, plate));
      }
    }
  }
}
