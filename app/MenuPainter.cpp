/*
 * Turns the rows and rectangles that PauseMenu lays out in pixels into ImGui draw commands.
 * Callers work in pixels throughout, and the division by pixels per display point happens at the
 * last moment, in Display or beside it. Sliced reads that ratio from `_scale`, so PaintMenu and
 * PaintHint set it before they draw. Later calls cover earlier ones, which is why the dimming
 * comes first, then the panel, then each row's card and the text on it.
 */
#include "app/MenuPainter.h"

#include <algorithm>

#include <glm/common.hpp>
#include <imgui.h>

#include "app/PauseMenu.h"
#include "app/SpriteAtlas.h"

namespace app {

namespace {
// The windows' own colours (content/templates/UI): panel, ink, buttons, cards, dimming, focus.
constexpr ImU32 kPanel = IM_COL32(245, 235, 209, 255);
constexpr ImU32 kInk = IM_COL32(64, 46, 89, 255);
constexpr ImU32 kInkSoft = IM_COL32(64, 46, 89, 170);
constexpr ImU32 kButton = IM_COL32(89, 191, 102, 255);
constexpr ImU32 kQuitButton = IM_COL32(217, 99, 84, 255);
constexpr ImU32 kCard = IM_COL32(255, 250, 237, 255);
constexpr ImU32 kKeyCap = IM_COL32(232, 222, 250, 255);
constexpr ImU32 kWaiting = IM_COL32(255, 214, 64, 255);
constexpr ImU32 kDim = IM_COL32(31, 20, 51, 140);
constexpr ImU32 kFocus = IM_COL32(255, 214, 64, 255);
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kHint = IM_COL32(40, 28, 64, 200);

// With two pixels per display point, pixel (200, 100) becomes point (100, 50).
ImVec2 Display(glm::vec2 p, glm::vec2 scale) { return {p.x / scale.x, p.y / scale.y}; }

// `at` gives the vertical middle of the line, and alignX the share of the text's width that lies
// left of it: 0 starts the text there, 0.5 centres it and 1 ends it there.
void Text(ImDrawList& dl, ImFont* font, float px, glm::vec2 scale, glm::vec2 at, float alignX, const std::string& s,
          ImU32 color) {
  const float size = px / scale.y;
  // The huge width limit and the wrap width of 0 measure the text as a single line, neither cut
  // nor wrapped.
  const ImVec2 measured = font->CalcTextSizeA(size, 1e9f, 0.0f, s.c_str());
  const ImVec2 p = Display(at, scale);
  dl.AddText(font, size, ImVec2(p.x - measured.x * alignX, p.y - measured.y * 0.5f), color, s.c_str());
}
}  // namespace

void MenuPainter::Sliced(const char* sprite, glm::vec2 lo, glm::vec2 hi, float border, ImU32 color, ImDrawList& dl) {
  const SpriteFrame* f = _atlas.Find(sprite);
  const ImVec2 a = Display(lo, _scale), b = Display(hi, _scale);
  if (!f || f->slice <= 0) {
    // A sprite that the atlas lacks, or one without a slice border, becomes a plain rounded
    // rectangle in the same colour, so the row keeps its shape.
    dl.AddRectFilled(a, b, color, std::min(b.x - a.x, b.y - a.y) * 0.25f);
    return;
  }
  // Corners keep `border` (display points), squeezed whole when the piece is smaller than them.
  const float bd = std::min({border / _scale.y, (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f});
  // The slice border is in sprite pixels and is turned into texture coordinates through the
  // sprite's own uv span. A 64-pixel sprite covering 0.25 of the texture with a slice of 16 gets a
  // uv border of 0.0625.
  const glm::vec2 uvPerPixel = (f->uvMax - f->uvMin) / f->pixels;
  const glm::vec2 uvBorder = uvPerPixel * f->slice;
  // Four cuts each way bound nine pieces. For a width of 300 and a border of 20 the cuts are at 0,
  // 20, 280 and 300 from the left, so only the middle pieces stretch.
  const float xs[4] = {a.x, a.x + bd, b.x - bd, b.x}, ys[4] = {a.y, a.y + bd, b.y - bd, b.y};
  const float us[4] = {f->uvMin.x, f->uvMin.x + uvBorder.x, f->uvMax.x - uvBorder.x, f->uvMax.x};
  const float vs[4] = {f->uvMin.y, f->uvMin.y + uvBorder.y, f->uvMax.y - uvBorder.y, f->uvMax.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      dl.AddImage(_texture, ImVec2(xs[i], ys[j]), ImVec2(xs[i + 1], ys[j + 1]), ImVec2(us[i], vs[j]),
                  ImVec2(us[i + 1], vs[j + 1]), color);
}

void MenuPainter::PaintMenu(const PauseMenu& menu, glm::vec2 screen, glm::vec2 framebufferScale, ImFont* font,
                            ImDrawList& dl) {
  if (!menu.IsOpen() || !font) return;
  // The lower limit keeps the divisions by `_scale` away from zero.
  _scale = glm::max(framebufferScale, glm::vec2(0.01f));
  const PauseMenu::Layout l = menu.Place();
  // Pixels per design unit. The sizes below are design units times `u`, so they grow and shrink
  // with the panel.
  const float u = l.unit;
  dl.AddRectFilled(ImVec2(0, 0), Display(screen, _scale), kDim);
  Sliced("Panel", l.panelMin, l.panelMax, 60 * u, kPanel, dl);
  Text(dl, font, 72 * u, _scale, l.titleAt, 0.5f, menu.Title(), kInk);
  for (const PauseMenu::Row& r : menu.Rows()) {
    const glm::vec2 mid = (r.min + r.max) * 0.5f;
    switch (r.kind) {
      case PauseMenu::Kind::Button:
        // The red button is picked by its text, so renaming "Quit" in the menu would also turn it
        // green.
        Sliced("Button", r.min, r.max, 34 * u, r.label == "Quit" ? kQuitButton : kButton, dl);
        Text(dl, font, 44 * u, _scale, mid, 0.5f, r.label, kWhite);
        break;
      case PauseMenu::Kind::Choice:
        Sliced("Round", r.min, r.max, 22 * u, kCard, dl);
        Text(dl, font, 40 * u, _scale, {r.min.x + 28 * u, mid.y}, 0.0f, r.label, kInk);
        Sliced("Button", r.lessMin, r.lessMax, 22 * u, kButton, dl);
        Sliced("Button", r.moreMin, r.moreMax, 22 * u, kButton, dl);
        Text(dl, font, 40 * u, _scale, (r.lessMin + r.lessMax) * 0.5f, 0.5f, "<", kWhite);
        Text(dl, font, 40 * u, _scale, (r.moreMin + r.moreMax) * 0.5f, 0.5f, ">", kWhite);
        Text(dl, font, 40 * u, _scale, {(r.lessMax.x + r.moreMin.x) * 0.5f, mid.y}, 0.5f, r.value, kInk);
        break;
      case PauseMenu::Kind::Key:
        Sliced("Round", r.min, r.max, 22 * u, kCard, dl);
        Text(dl, font, 40 * u, _scale, {r.min.x + 28 * u, mid.y}, 0.0f, r.label, kInk);
        for (int s = 0; s < 2; ++s) {
          // A key row reuses the two arrow rectangles for its caps: `less` holds slot 0 and `more`
          // holds slot 1.
          const glm::vec2 lo = s == 0 ? r.lessMin : r.moreMin, hi = s == 0 ? r.lessMax : r.moreMax;
          const bool waiting = r.waiting && r.focusedSlot == s;
          Sliced("Round", lo, hi, 18 * u, waiting ? kWaiting : kKeyCap, dl);
          Text(dl, font, 36 * u, _scale, (lo + hi) * 0.5f, 0.5f, waiting ? "..." : r.keys[s], kInk);
          if (r.focusedSlot == s)
            dl.AddRect(Display(lo - glm::vec2(5 * u), _scale), Display(hi + glm::vec2(5 * u), _scale), kFocus,
                       12 * u / _scale.y, 0, 4 * u / _scale.y);
        }
        break;
      case PauseMenu::Kind::Info:
        Text(dl, font, 34 * u, _scale, {r.min.x + 28 * u, mid.y}, 0.0f, r.label, kInkSoft);
        Text(dl, font, 34 * u, _scale, {r.max.x - 28 * u, mid.y}, 1.0f, r.value, kInkSoft);
        break;
    }
    // A key row has its ring round one cap, drawn above, so it gets none round the whole row.
    if (r.focused && r.kind != PauseMenu::Kind::Key) {
      const glm::vec2 grow(6 * u);
      dl.AddRect(Display(r.min - grow, _scale), Display(r.max + grow, _scale), kFocus,
                 std::min(r.max.x - r.min.x, r.max.y - r.min.y) * 0.3f / _scale.y, 0, 5 * u / _scale.y);
    }
  }
  if (!menu.Message().empty()) Text(dl, font, 34 * u, _scale, l.messageAt, 0.5f, menu.Message(), kInk);
}

void MenuPainter::PaintHint(const std::string& text, float scale, glm::vec2 screen, glm::vec2 framebufferScale,
                            ImFont* font, ImDrawList& dl) {
  if (text.empty() || !font) return;
  _scale = glm::max(framebufferScale, glm::vec2(0.01f));
  // On a screen 1440 pixels high with a scale of 1, `u` is 1.33 and the text is 56 pixels high.
  const float u = screen.y / 1080.0f * scale, px = 42 * u;
  const ImVec2 measured = font->CalcTextSizeA(px / _scale.y, 1e9f, 0.0f, text.c_str());
  // The measured width is in display points and must go back to pixels before the padding, 45
  // units on either side, is added.
  const glm::vec2 size(measured.x * _scale.x + 90 * u, 96 * u);
  const glm::vec2 centre(screen.x * 0.5f, screen.y - 190 * u);
  Sliced("Pill", centre - size * 0.5f, centre + size * 0.5f, 46 * u, kHint, dl);
  Text(dl, font, px, _scale, centre, 0.5f, text, kWhite);
}

}  // namespace app
