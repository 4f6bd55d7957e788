#include "app/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <imgui.h>

#include "app/SpriteAtlas.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"
#include "game/Visuals/RevealEffects.h"

namespace app {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kWorldUnitsPerSpritePixel = 0.01f;  // nine-slice borders on world canvases: 100 sprite pixels a metre

// Where an object's local plane (origin at its pivot) lands on the screen.
struct Place {
  bool world = false;
  glm::mat3 affine{1.0f};  // overlays: local canvas units → screen pixels (y up)
  glm::mat4 clip{1.0f};    // world: local (z = 0) → clip space
};

struct Frame {
  SpriteAtlas& atlas;
  ImFont* font;
  ImTextureID atlasTexture;
  ImTextureID fontTexture;
  ImVec2 white;  // the font atlas's white pixel: plain rectangles
  glm::ivec2 screen;
  glm::vec2 fbScale;
  glm::mat4 viewProjection{1.0f};
  PaintFigures& figures;

  ImVec2 Display(glm::vec2 px) const { return {px.x / fbScale.x, (static_cast<float>(screen.y) - px.y) / fbScale.y}; }
  // A local point in screen pixels; false behind the camera.
  bool Pixels(const Place& p, glm::vec2 local, glm::vec2& out) const {
    if (!p.world) {
      const glm::vec3 s = p.affine * glm::vec3(local, 1.0f);
      out = {s.x, s.y};
      return true;
    }
    const glm::vec4 c = p.clip * glm::vec4(local, 0.0f, 1.0f);
    if (c.w <= 1e-4f) return false;
    out = {(c.x / c.w * 0.5f + 0.5f) * static_cast<float>(screen.x),
           (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(screen.y)};
    return true;
  }
};

ImU32 ToColor(const engine::Color& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Triangles of one graphic: local points with their texture coordinates, mapped to the screen
// all at once (nothing is drawn when a point lies behind the camera).
class Mesh {
 public:
  void Clear() {
    _local.clear();
    _uv.clear();
    _idx.clear();
  }
  int Vertex(glm::vec2 local, glm::vec2 uv) {
    _local.push_back(local);
    _uv.push_back(uv);
    return static_cast<int>(_local.size()) - 1;
  }
  void Triangle(int a, int b, int c) { _idx.insert(_idx.end(), {a, b, c}); }
  // A rectangle with its texture rectangle (uvTop: the v of its upper edge).
  void Quad(const engine::Rect& r, glm::vec2 uvMin, glm::vec2 uvMax) {
    const int a = Vertex({r.X, r.Y}, {uvMin.x, uvMax.y});
    const int b = Vertex({r.X + r.Width, r.Y}, {uvMax.x, uvMax.y});
    const int c = Vertex({r.X + r.Width, r.Y + r.Height}, {uvMax.x, uvMin.y});
    const int d = Vertex({r.X, r.Y + r.Height}, {uvMin.x, uvMin.y});
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  bool Write(const Frame& f, const Place& p, ImU32 color, ImTextureID texture, ImDrawList& dl) {
    if (_idx.empty()) return false;
    _screen.resize(_local.size());
    for (std::size_t i = 0; i < _local.size(); ++i) {
      glm::vec2 px;
      if (!f.Pixels(p, _local[i], px)) return false;
      _screen[i] = f.Display(px);
    }
    dl.PushTextureID(texture);
    dl.PrimReserve(static_cast<int>(_idx.size()), static_cast<int>(_local.size()));
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    for (int i : _idx) dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    for (std::size_t i = 0; i < _local.size(); ++i) dl.PrimWriteVtx(_screen[i], ImVec2(_uv[i].x, _uv[i].y), color);
    dl.PopTextureID();
    return true;
  }

 private:
  std::vector<glm::vec2> _local, _uv;
  std::vector<ImVec2> _screen;
  std::vector<int> _idx;
};

// Nine pieces: corners keep `border` (local units), edges stretch one way, the middle both.
void NineSlice(Mesh& m, const engine::Rect& r, glm::vec2 uvMin, glm::vec2 uvMax, float border, glm::vec2 uvBorder) {
  const float xs[4] = {r.X, r.X + border, r.X + r.Width - border, r.X + r.Width};
  const float ys[4] = {r.Y, r.Y + border, r.Y + r.Height - border, r.Y + r.Height};
  const float us[4] = {uvMin.x, uvMin.x + uvBorder.x, uvMax.x - uvBorder.x, uvMax.x};
  const float vs[4] = {uvMax.y, uvMax.y - uvBorder.y, uvMin.y + uvBorder.y, uvMin.y};  // bottom to top
  int v[4][4];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) v[j][i] = m.Vertex({xs[i], ys[j]}, {us[i], vs[j]});
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      m.Triangle(v[j][i], v[j][i + 1], v[j + 1][i + 1]);
      m.Triangle(v[j][i], v[j + 1][i + 1], v[j + 1][i]);
    }
}

// A pie of `fill` from the top, cut to the rectangle; texture coordinates follow the position.
void RadialFill(Mesh& m, const engine::Rect& r, glm::vec2 uvMin, glm::vec2 uvMax, float fill, bool clockwise) {
  const glm::vec2 c = r.Center(), half = r.Size() * 0.5f;
  if (half.x <= 0 || half.y <= 0) return;
  auto uvAt = [&](glm::vec2 p) {
    const glm::vec2 t = (p - r.Min()) / r.Size();
    return glm::vec2(uvMin.x + (uvMax.x - uvMin.x) * t.x, uvMax.y + (uvMin.y - uvMax.y) * t.y);
  };
  auto edge = [&](float a) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
    return c + d * t;
  };
  const float sweep = 2 * kPi * fill;
  const float sign = clockwise ? -1.0f : 1.0f;
  // Steps of at most 1/32 of a turn, plus the corners so the cut follows the rectangle exactly.
  std::vector<float> steps;
  const int n = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 16))));
  for (int i = 0; i <= n; ++i) steps.push_back(sweep * static_cast<float>(i) / static_cast<float>(n));
  for (glm::vec2 corner : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
    float a = sign * (std::atan2(corner.y * half.y, corner.x * half.x) - kPi / 2);
    while (a < 0) a += 2 * kPi;
    while (a >= 2 * kPi) a -= 2 * kPi;
    if (a < sweep) steps.push_back(a);
  }
  std::sort(steps.begin(), steps.end());
  const int centre = m.Vertex(c, uvAt(c));
  int previous = -1;
  for (float s : steps) {
    const glm::vec2 p = edge(kPi / 2 + sign * s);
    const int v = m.Vertex(p, uvAt(p));
    if (previous >= 0) m.Triangle(centre, previous, v);
    previous = v;
  }
}

// A button switched off (a purchase the player cannot pay for, an upgrade at its maximum) shows
// greyed: its images darken towards grey. Only the button's own flag counts, so a window's buttons
// do not flicker while its CanvasGroup fades them in or out.
engine::Color Dimmed(const engine::Image& image) {
  engine::Color c = image.GetColor();
  const auto* button = image.GetComponent<engine::Button>();
  if (!button || button->Interactable()) return c;
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  c.r = c.g = c.b = 0.35f + 0.4f * grey;
  return c;
}

void PaintImage(Frame& f, const Place& place, const engine::Image& image, engine::Rect r, float alpha, Mesh& mesh,
                ImDrawList& dl) {
  const ImU32 color = ToColor(Dimmed(image), alpha);
  if ((color >> IM_COL32_A_SHIFT & 0xFF) == 0) return;
  const SpriteFrame* sprite = f.atlas.Find(image.Sprite());
  if (sprite && !f.atlasTexture) sprite = nullptr;
  const glm::vec2 uvMin = sprite ? sprite->uvMin : glm::vec2(f.white.x, f.white.y);
  const glm::vec2 uvMax = sprite ? sprite->uvMax : glm::vec2(f.white.x, f.white.y);
  mesh.Clear();
  glm::vec2 uvLo = uvMin, uvHi = uvMax;
  bool radial = false;
  if (image.Type() == engine::ImageType::Filled) {
    const float fill = image.FillAmount();
    if (fill <= 0) return;
    switch (image.GetFillMethod()) {
      case engine::FillMethod::Horizontal:
        r.Width *= fill;
        if (!sprite || sprite->slice <= 0) uvHi.x = uvMin.x + (uvMax.x - uvMin.x) * fill;
        break;
      case engine::FillMethod::Vertical:
        r.Height *= fill;
        if (!sprite || sprite->slice <= 0) uvLo.y = uvMax.y + (uvMin.y - uvMax.y) * fill;
        break;
      case engine::FillMethod::Radial360:
        RadialFill(mesh, r, uvMin, uvMax, fill, image.FillClockwise());
        radial = true;
        break;
    }
  }
  if (!radial) {
    if (sprite && sprite->slice > 0) {
      const float perPixel = place.world ? kWorldUnitsPerSpritePixel : 1.0f;
      const float border = std::min(sprite->slice * perPixel, 0.5f * std::min(r.Width, r.Height));
      // A piece too small for its corners squeezes them: the whole border of the sprite goes into
      // the smaller corner, so a thin bar still shows its rounded ends (not their transparent rim).
      const glm::vec2 uvBorder = (uvMax - uvMin) * static_cast<float>(sprite->slice) / sprite->pixels;
      NineSlice(mesh, r, uvLo, uvHi, border, uvBorder);
    } else {
      mesh.Quad(r, uvLo, uvHi);
    }
  }
  if (mesh.Write(f, place, color, sprite ? f.atlasTexture : f.fontTexture, dl)) ++f.figures.graphics;
}

// Lines of `s`: its own line breaks, and words wrapped to `width` display points.
void Lines(ImFont& font, float size, std::string_view s, float width, std::vector<std::string_view>& out) {
  out.clear();
  for (std::size_t at = 0;;) {
    const std::size_t nl = s.find('\n', at);
    std::string_view line = s.substr(at, (nl == std::string_view::npos ? s.size() : nl) - at);
    while (!line.empty()) {
      const char* end = font.CalcWordWrapPositionA(size / font.FontSize, line.data(), line.data() + line.size(), width);
      if (end == line.data()) end = line.data() + 1;  // a word wider than the box still goes out
      std::string_view piece(line.data(), static_cast<std::size_t>(end - line.data()));
      while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
      out.push_back(piece);
      line.remove_prefix(static_cast<std::size_t>(end - line.data()));
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
}

void PaintText(Frame& f, const Place& place, const engine::Text& text, const engine::Rect& r, float alpha,
               ImDrawList& dl) {
  const std::string& s = text.GetText();
  if (s.empty() || !f.font) return;
  // The box on screen: its centre, and its half axes carried through the same mapping (so a
  // turned Transform turns the text, a scaled one scales it).
  glm::vec2 centre, right, up, top;
  if (!f.Pixels(place, r.Center(), centre) || !f.Pixels(place, r.Center() + glm::vec2(r.Width * 0.5f, 0), right) ||
      !f.Pixels(place, r.Center() + glm::vec2(0, r.Height * 0.5f), up) ||
      !f.Pixels(place, r.Center() + glm::vec2(0, text.FontSize()), top))
    return;
  const float size = glm::length(top - centre) / f.fbScale.y;  // the glyph height on screen
  if (size < 1.5f) return;
  const glm::vec2 halfX = right - centre, halfY = up - centre;
  const float angle = std::atan2(halfX.y, halfX.x);  // the box's turn, counter-clockwise on screen
  const ImVec2 mid = f.Display(centre);
  const float halfWidth = glm::length(halfX) / f.fbScale.x, halfHeight = glm::length(halfY) / f.fbScale.y;
  const ImVec2 min(mid.x - halfWidth, mid.y - halfHeight), max(mid.x + halfWidth, mid.y + halfHeight);
  static thread_local std::vector<std::string_view> lines;
  Lines(*f.font, size, s, std::max(1.0f, max.x - min.x), lines);
  const int a = static_cast<int>(text.Alignment());
  const int column = a % 3, row = a / 3;  // 0 left/top, 1 centre, 2 right/bottom
  const float lineHeight = size * 1.05f;
  const float block = lineHeight * static_cast<float>(lines.size());
  float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - block) * 0.5f : max.y - block;
  const engine::Color& c = text.GetColor();
  const ImU32 color = ToColor(c, alpha);
  // Light letters get a soft dark shadow, so they read over grass and sky alike.
  const bool shadow = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f;
  const ImU32 shadowColor = ToColor(engine::Color(0.2f, 0.14f, 0.33f, c.a * 0.55f), alpha);
  const float drop = std::max(1.0f, size * 0.06f);
  const int firstVertex = dl.VtxBuffer.Size;
  for (std::string_view line : lines) {
    const float width = f.font->CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + line.size()).x;
    const float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - width) * 0.5f : max.x - width;
    if (shadow)
      dl.AddText(f.font, size, ImVec2(x + drop * 0.5f, y + drop), shadowColor, line.data(), line.data() + line.size());
    dl.AddText(f.font, size, ImVec2(x, y), color, line.data(), line.data() + line.size());
    y += lineHeight;
  }
  // Laid out upright, then the glyphs turn about the box's centre (the display's y grows down).
  if (std::abs(angle) > 1e-3f) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int i = firstVertex; i < dl.VtxBuffer.Size; ++i) {
      ImVec2& p = dl.VtxBuffer[i].pos;
      const float dx = p.x - mid.x, dy = p.y - mid.y;
      p = ImVec2(mid.x + dx * cs + dy * sn, mid.y - dx * sn + dy * cs);
    }
  }
  ++f.figures.graphics;
}

bool HasCanvasAbove(const engine::GameObject& go) {
  for (const engine::GameObject* p = go.ParentObject(); p; p = p->ParentObject())
    if (const auto* c = p->GetComponent<engine::Canvas>(); c && c->IsEnabled()) return true;
  return false;
}

// The pivot of `rect` in its parent's local space (origin at the parent's pivot).
glm::vec2 PivotInParent(const engine::RectTransform& rect) { return rect.Rect().Min() - rect.LocalRect().Min(); }

// The alpha of `go`'s graphics under `alpha` from above: its CanvasGroups fade it.
float GroupAlpha(const engine::GameObject& go, float alpha) {
  for (const auto& c : go.Components())
    if (const auto* g = dynamic_cast<const engine::CanvasGroup*>(c.get()); g && g->IsEnabled())
      alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
  return alpha;
}

// Where `go`'s local plane lands, under its parent's place (a canvas root keeps the place given).
Place PlaceOf(const Frame& f, const engine::GameObject& go, const Place& parent, bool root) {
  const engine::Transform& t = go.GetTransform();
  const auto* rect = go.GetComponent<engine::RectTransform>();
  Place place = parent;
  if (place.world) {
    const glm::vec2 offset = root || !rect ? glm::vec2(0.0f) : PivotInParent(*rect);
    place.clip = f.viewProjection * t.LocalToWorldMatrix() * glm::translate(glm::mat4(1.0f), glm::vec3(offset, 0.0f));
  } else if (!root) {
    const glm::vec3 scale = t.LocalScale();
    const glm::vec2 pivot = rect ? PivotInParent(*rect) : glm::vec2(0.0f);
    const glm::vec3 ax = t.LocalRotation() * glm::vec3(scale.x, 0, 0),
                    ay = t.LocalRotation() * glm::vec3(0, scale.y, 0);
    place.affine = parent.affine * glm::mat3(glm::vec3(ax.x, ax.y, 0), glm::vec3(ay.x, ay.y, 0), glm::vec3(pivot, 1));
  }
  return place;
}

bool PoppedAway(const engine::GameObject& go) {
  const glm::vec3 scale = go.GetTransform().LocalScale();
  return scale.x == 0 || scale.y == 0;
}

void PaintTree(Frame& f, const engine::GameObject& go, const Place& parent, float alpha, bool root, Mesh& mesh,
               ImDrawList& dl) {
  if (!go.ActiveSelf()) return;
  if (!root && PoppedAway(go)) return;  // nothing below shows
  alpha = GroupAlpha(go, alpha);
  const Place place = PlaceOf(f, go, parent, root);
  const auto* rect = go.GetComponent<engine::RectTransform>();
  if (rect && alpha > 0.002f) {
    const engine::Rect local = rect->LocalRect();
    for (const auto& c : go.Components()) {
      if (!c->IsEnabled() || c->IsDestroyRequested()) continue;
      if (const auto* image = dynamic_cast<const engine::Image*>(c.get()))
        PaintImage(f, place, *image, local, alpha, mesh, dl);
      else if (const auto* text = dynamic_cast<const engine::Text*>(c.get()))
        PaintText(f, place, *text, local, alpha, dl);
    }
  }
  for (const engine::GameObject* child : go.ChildObjects()) PaintTree(f, *child, place, alpha, false, mesh, dl);
}

// ---- keeping world widgets readable ---------------------------------------------------------

// A box on the screen, in pixels (y up).
struct Box {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  bool Empty() const { return lo.x > hi.x || lo.y > hi.y; }
  void Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  void Add(const Box& b) {
    if (!b.Empty()) Add(b.lo), Add(b.hi);
  }
  bool Overlaps(const Box& b) const {
    return !Empty() && !b.Empty() && lo.x < b.hi.x && b.lo.x < hi.x && lo.y < b.hi.y && b.lo.y < hi.y;
  }
  Box Moved(glm::vec2 d) const { return Box{lo + d, hi + d}; }
  glm::vec2 Size() const { return hi - lo; }
};

// The box of a rectangle of `place`'s plane; empty when a corner lies behind the camera.
Box BoxOf(const Frame& f, const Place& place, const engine::Rect& r) {
  Box box;
  for (glm::vec2 corner : {r.Min(), r.Max(), glm::vec2(r.X, r.Y + r.Height), glm::vec2(r.X + r.Width, r.Y)}) {
    glm::vec2 px;
    if (!f.Pixels(place, corner, px)) return Box{};
    box.Add(px);
  }
  return box;
}

// Calls `visit(box, graphic)` for every graphic of the tree that would be drawn, as PaintTree
// draws it (images that show, texts with something to say).
template <class Visit>
void MeasureTree(const Frame& f, const engine::GameObject& go, const Place& parent, float alpha, bool root,
                 Visit&& visit) {
  if (!go.ActiveSelf()) return;
  if (!root && PoppedAway(go)) return;
  alpha = GroupAlpha(go, alpha);
  const Place place = PlaceOf(f, go, parent, root);
  if (const auto* rect = go.GetComponent<engine::RectTransform>(); rect && alpha > 0.002f) {
    for (const auto& c : go.Components()) {
      if (!c->IsEnabled() || c->IsDestroyRequested()) continue;
      if (const auto* image = dynamic_cast<const engine::Image*>(c.get())) {
        if (image->GetColor().a * alpha > 0.05f) visit(BoxOf(f, place, rect->LocalRect()), *image);
      } else if (const auto* text = dynamic_cast<const engine::Text*>(c.get())) {
        if (!text->GetText().empty()) visit(BoxOf(f, place, rect->LocalRect()), *text);
      }
    }
  }
  for (const engine::GameObject* child : go.ChildObjects()) MeasureTree(f, *child, place, alpha, false, visit);
}

// The object a loose graphic's widget hangs from: the parent of the topmost graphic of its chain
// (a bubble's background and icon hang from the bubble, a bar's fill and track from the bar's
// holder). The widget moves as one.
const engine::GameObject* WidgetOf(const engine::GameObject& go) {
  const engine::GameObject* top = &go;
  for (const engine::GameObject* p = go.ParentObject(); p && p->GetComponent<engine::Graphic>(); p = p->ParentObject())
    top = p;
  return top->ParentObject() ? top->ParentObject() : top;
}

bool IsBar(const engine::Graphic& g) {
  const auto* image = dynamic_cast<const engine::Image*>(&g);
  return image && image->Type() == engine::ImageType::Filled;
}

// One widget in the world: what its graphics cover on the screen and where it is drawn.
struct Widget {
  const engine::GameObject* key = nullptr;    // the canvas, or the object a loose widget hangs from
  const engine::GameObject* owner = nullptr;  // what the widget belongs to (a student, a station); null for canvases
  bool bar = false;                           // it holds a filled image
  bool label = false;                         // a world canvas holding text (a plate's price, a quest bubble)
  float height = 0.0f;                        // world height it hangs at
  Box box;                                    // where it would be drawn, in pixels
  glm::vec2 offset{0.0f};                     // pushed aside by this much
  bool hidden = false;
};

// The overlay canvas's own place: its root's origin is the screen's centre, scaled.
Place OverlayPlace(const engine::Canvas& c, glm::ivec2 screen) {
  Place place;
  const float s = c.ScaleFactor();
  place.affine = glm::mat3(glm::vec3(s, 0, 0), glm::vec3(0, s, 0), glm::vec3(glm::vec2(screen) * 0.5f, 1));
  return place;
}

// The HUD's panels on the screen: every image that shows on an overlay that is not a window (a
// window, with its CanvasGroup, covers the world whole while it is open).
void HudPanels(const Frame& f, engine::Engine& world, std::vector<Box>& out) {
  out.clear();
  for (const engine::Canvas* c : engine::Canvas::Enabled(world)) {
    if (!c->IsEnabled() || c->GetRenderMode() != engine::RenderMode::ScreenSpaceOverlay ||
        HasCanvasAbove(c->GetGameObject()) || c->GetComponent<engine::CanvasGroup>())
      continue;
    MeasureTree(f, c->GetGameObject(), OverlayPlace(*c, f.screen), 1.0f, true,
                [&](const Box& box, const engine::Graphic& g) {
                  if (dynamic_cast<const engine::Image*>(&g) && !box.Empty()) out.push_back(box);
                });
  }
}

// Keeps what is drawn in the world readable: a widget is pushed off the bar of what it belongs
// to (a wish bubble above a student's take bar), up off a label it hangs above (a plate's price
// under a wish or quest bubble), and off the HUD's panels by the shortest way
// that clears them all and stays on the screen, no farther than its own size; one that cannot be
// pushed clear is hidden.
void LayOut(std::vector<Widget>& widgets, const std::vector<Box>& panels, glm::ivec2 screen) {
  const float gap = 0.006f * static_cast<float>(screen.y);
  for (Widget& w : widgets) {
    if (w.bar || !w.owner || w.box.Empty()) continue;
    for (const Widget& bar : widgets) {
      if (!bar.bar || bar.owner != w.owner || &bar == &w) continue;
      const Box at = w.box.Moved(w.offset);
      if (!at.Overlaps(bar.box)) continue;
      const bool above = at.lo.y + at.hi.y >= bar.box.lo.y + bar.box.hi.y;
      w.offset.y += above ? bar.box.hi.y + gap - at.lo.y : bar.box.lo.y - gap - at.hi.y;
    }
  }
  // A label keeps its place: a widget hanging higher in the world that would cover it goes up
  // until the label reads whole (the lowest first, so one pushed up clears the next above it).
  static thread_local std::vector<Widget*> byHeight;
  byHeight.clear();
  for (Widget& w : widgets)
    if (!w.bar && !w.box.Empty()) byHeight.push_back(&w);
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [](const Widget* a, const Widget* b) { return a->height < b->height; });
  for (std::size_t i = 0; i < byHeight.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      const Widget& label = *byHeight[j];
      Widget& w = *byHeight[i];
      if (!label.label) continue;
      const Box under = label.box.Moved(label.offset);
      const Box at = w.box.Moved(w.offset);
      if (at.Overlaps(under)) w.offset.y += under.hi.y + gap - at.lo.y;
    }
  if (panels.empty()) return;
  const Box onScreen{glm::vec2(0.0f), glm::vec2(screen)};
  auto clear = [&](const Box& b) {
    if (b.lo.x < onScreen.lo.x || b.lo.y < onScreen.lo.y || b.hi.x > onScreen.hi.x || b.hi.y > onScreen.hi.y)
      return false;
    return std::none_of(panels.begin(), panels.end(), [&](const Box& p) { return p.Overlaps(b); });
  };
  for (Widget& w : widgets) {
    if (w.box.Empty()) continue;
    const Box at = w.box.Moved(w.offset);
    if (std::none_of(panels.begin(), panels.end(), [&](const Box& p) { return p.Overlaps(at); })) continue;
    const float limit = std::max(at.Size().x, at.Size().y);
    glm::vec2 best(0.0f);
    float bestLength = limit;
    bool found = false;
    for (const Box& p : panels) {
      if (!p.Overlaps(at)) continue;
      for (glm::vec2 d : {glm::vec2(0, p.lo.y - gap - at.hi.y), glm::vec2(0, p.hi.y + gap - at.lo.y),
                          glm::vec2(p.lo.x - gap - at.hi.x, 0), glm::vec2(p.hi.x + gap - at.lo.x, 0)}) {
        const float length = std::abs(d.x) + std::abs(d.y);
        if (length <= bestLength && clear(at.Moved(d))) best = d, bestLength = length, found = true;
      }
    }
    if (!found) {
      w.hidden = true;
      continue;
    }
    w.offset += best;
    // Pushed back onto its own bar: better not drawn at all.
    if (w.owner && !w.bar)
      for (const Widget& bar : widgets)
        if (bar.bar && bar.owner == w.owner && !bar.hidden && bar.box.Moved(bar.offset).Overlaps(w.box.Moved(w.offset)))
          w.hidden = true;
  }
}

// A shift of the picture by `pixels`, applied after the projection.
glm::mat4 ScreenShift(glm::vec2 pixels, glm::ivec2 screen) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * pixels / glm::vec2(screen), 0.0f));
}

Frame MakeFrame(SpriteAtlas& atlas, ImFont* font, void* atlasTexture, glm::ivec2 screen, glm::vec2 fbScale,
                PaintFigures& figures) {
  const ImGuiIO& io = ImGui::GetIO();
  return Frame{atlas,  font,    atlasTexture,    io.Fonts->TexID, io.Fonts->TexUvWhitePixel,
               screen, fbScale, glm::mat4(1.0f), figures};
}

Mesh& SharedMesh() {
  static thread_local Mesh mesh;
  return mesh;
}
}  // namespace

CanvasPainter::CanvasPainter(SpriteAtlas& atlas, ImFont* font, void* atlasTexture)
    : _atlas(atlas), _font(font), _atlasTexture(atlasTexture) {}

void CanvasPainter::BeginFrame(glm::ivec2 screenPixels, glm::vec2 framebufferScale) {
  _screen = glm::max(screenPixels, glm::ivec2(1));
  _fbScale =
      glm::vec2(framebufferScale.x > 0 ? framebufferScale.x : 1, framebufferScale.y > 0 ? framebufferScale.y : 1);
  _figures = {};
}

void CanvasPainter::PaintWorld(engine::Engine& world, const engine::Camera* camera, ImDrawList& dl) {
  if (!camera) return;
  Frame f = MakeFrame(_atlas, _font, _atlasTexture, _screen, _fbScale, _figures);
  f.viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
  const glm::vec3 eye = camera->GetTransform().Position(), forward = camera->GetTransform().Forward();

  // What is drawn in the world: root canvases, and graphics outside any canvas (bars, bubbles and
  // icons of the characters), each with its distance along the view and its fade.
  struct Root {
    const engine::GameObject* object;
    const engine::Graphic* loose;  // a graphic outside any canvas, or null for a canvas
    float depth, fade;
    int level;  // parents above it: at one place, children go under their parent (a bar's track)
  };
  static thread_local std::vector<Root> roots;
  roots.clear();
  auto consider = [&](const engine::GameObject& go, const engine::Graphic* loose) {
    const glm::vec3 at = go.GetTransform().Position();
    const float depth = glm::dot(at - eye, forward);
    const float distance = glm::length(at - eye);
    if (depth <= camera->NearClipPlane() || distance >= kFadeEnd) return;
    const glm::vec4 clip = f.viewProjection * glm::vec4(at, 1.0f);
    if (std::abs(clip.x) > 1.5f * clip.w || std::abs(clip.y) > 1.5f * clip.w) return;  // well off screen
    int level = 0;
    for (const engine::GameObject* p = go.ParentObject(); p; p = p->ParentObject()) ++level;
    roots.push_back({&go, loose, depth, std::clamp((kFadeEnd - distance) / kFadeBand, 0.0f, 1.0f), level});
  };
  for (const engine::Canvas* c : engine::Canvas::Enabled(world))
    if (c->IsEnabled() && c->GetRenderMode() == engine::RenderMode::WorldSpace && !HasCanvasAbove(c->GetGameObject()))
      consider(c->GetGameObject(), nullptr);
  for (const engine::Graphic* g : engine::Graphic::Enabled(world))
    if (g->IsEnabled() && !g->GetGameObject().GetComponentInParent<engine::Canvas>()) consider(g->GetGameObject(), g);
  // Far ones first, so nearer widgets cover them. At one depth a child goes first, under its
  // parent (a bar's track is a child of its fill, so it pops and hides with it); siblings keep
  // their creation order (a bubble's background, then its icon).
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.level > b.level;
  });

  // A widget inside something being revealed bends with its shapes.
  game::RevealEffects::ActiveDeforms(_deforms);
  const glm::mat4 facing = glm::mat4_cast(camera->GetTransform().Rotation());
  Place place;
  place.world = true;
  // Where each root is drawn: its projection (bent with a reveal), for a loose graphic facing the
  // camera at its object's place and scale (pops show), one unit square unless a RectTransform
  // sizes it.
  struct Drawn {
    glm::mat4 viewProjection;  // canvases
    Place loose;               // loose graphics
    engine::Rect local;
    bool skip = false;
    int widget = -1;
  };
  static thread_local std::vector<Drawn> drawn;
  static thread_local std::vector<Widget> widgets;
  static thread_local std::vector<Box> panels;
  static thread_local std::unordered_map<const engine::GameObject*, int> widgetIndex;
  drawn.assign(roots.size(), Drawn{});
  widgets.clear();
  widgetIndex.clear();
  auto widgetFor = [&](const engine::GameObject* key, const engine::GameObject* owner) {
    const auto [it, added] = widgetIndex.try_emplace(key, static_cast<int>(widgets.size()));
    if (added) {
      Widget& w = widgets.emplace_back();
      w.key = key;
      w.owner = owner;
    }
    return it->second;
  };
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const Root& r = roots[i];
    Drawn& d = drawn[i];
    d.viewProjection = f.viewProjection;
    if (!_deforms.empty())
      if (const engine::ShapeDeform* deform = engine::ShapeDeform::Of(r.object->GetTransform(), _deforms))
        d.viewProjection = f.viewProjection * deform->Matrix;
    if (!r.loose) {
      d.widget = widgetFor(r.object, nullptr);
      Frame bent = f;
      bent.viewProjection = d.viewProjection;
      Widget& w = widgets[static_cast<std::size_t>(d.widget)];
      w.height = r.object->GetTransform().Position().y;
      MeasureTree(bent, *r.object, place, r.fade, true, [&w](const Box& box, const engine::Graphic& g) {
        w.box.Add(box);
        w.label = w.label || dynamic_cast<const engine::Text*>(&g);
      });
      continue;
    }
    const glm::mat4& m = r.object->GetTransform().LocalToWorldMatrix();
    const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    if (scale.x < 1e-5f || scale.y < 1e-5f) {
      d.skip = true;
      continue;
    }
    d.loose = place;
    d.loose.clip = d.viewProjection * glm::translate(glm::mat4(1.0f), glm::vec3(m[3])) * facing *
                   glm::scale(glm::mat4(1.0f), scale);
    const auto* rect = r.object->GetComponent<engine::RectTransform>();
    d.local = rect ? rect->LocalRect() : engine::Rect{-0.5f, -0.5f, 1.0f, 1.0f};
    const engine::GameObject* key = WidgetOf(*r.object);
    d.widget = widgetFor(key, key->ParentObject());
    Widget& w = widgets[static_cast<std::size_t>(d.widget)];
    w.bar = w.bar || IsBar(*r.loose);
    w.height = key->GetTransform().Position().y;
    w.box.Add(BoxOf(f, d.loose, d.local));
  }
  HudPanels(f, world, panels);
  LayOut(widgets, panels, _screen);

  for (std::size_t i = 0; i < roots.size(); ++i) {
    const Root& r = roots[i];
    const Drawn& d = drawn[i];
    if (d.skip) continue;
    const Widget& w = widgets[static_cast<std::size_t>(d.widget)];
    if (w.hidden) continue;
    const glm::mat4 shift = ScreenShift(w.offset, _screen);
    if (!r.loose) {
      ++_figures.worldCanvases;
      Frame bent = f;
      bent.viewProjection = shift * d.viewProjection;
      PaintTree(bent, *r.object, place, r.fade, true, SharedMesh(), dl);
      continue;
    }
    Place loose = d.loose;
    loose.clip = shift * loose.clip;
    const float alpha = r.fade * engine::CanvasGroup::EffectiveAlpha(*r.object);
    if (const auto* image = dynamic_cast<const engine::Image*>(r.loose))
      PaintImage(f, loose, *image, d.local, alpha, SharedMesh(), dl);
    else if (const auto* text = dynamic_cast<const engine::Text*>(r.loose))
      PaintText(f, loose, *text, d.local, alpha, dl);
  }
}

void CanvasPainter::PaintOverlays(engine::Engine& world, ImDrawList& dl) {
  Frame f = MakeFrame(_atlas, _font, _atlasTexture, _screen, _fbScale, _figures);
  std::vector<const engine::Canvas*> roots;
  for (const engine::Canvas* c : engine::Canvas::Enabled(world))
    if (c->IsEnabled() && c->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay &&
        !HasCanvasAbove(c->GetGameObject()))
      roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  for (const engine::Canvas* c : roots) {
    // The root's local origin is its centre (see RectTransform): the screen's centre, scaled.
    PaintTree(f, c->GetGameObject(), OverlayPlace(*c, _screen), 1.0f, true, SharedMesh(), dl);
  }
}

void CanvasPainter::PaintFocus(const engine::Button* focused, ImDrawList& dl) {
  if (!focused) return;
  const auto* rect = focused->GetComponent<engine::RectTransform>();
  if (!rect) return;
  Frame f = MakeFrame(_atlas, _font, _atlasTexture, _screen, _fbScale, _figures);
  const engine::Rect r = rect->ScreenRect();
  const ImVec2 a = f.Display({r.X, r.Y + r.Height}), b = f.Display({r.X + r.Width, r.Y});
  const float grow = 6.0f / _fbScale.y, round = std::min(b.x - a.x, b.y - a.y) * 0.3f;
  dl.AddRect(ImVec2(a.x - grow, a.y - grow), ImVec2(b.x + grow, b.y + grow), IM_COL32(255, 214, 64, 255), round, 0,
             5.0f / _fbScale.y);
}

}  // namespace app
