#include "app/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "app/SdlInput.h"
#include "app/Window.h"
#include "engine/Core/Engine.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"

namespace app {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kFontPixels = 32.0f;  // the text atlas is made at this size and scaled to each Text
// A clear sans-serif face when the system has one; ImGui's own small font otherwise.
constexpr const char* kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

ImU32 ToImColor(const engine::Color& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Screen pixels (origin bottom-left) to ImGui's display points (origin top-left).
struct PixelMap {
  float scaleX = 1, scaleY = 1, height = 720;
  ImVec2 Point(float x, float y) const { return {x / scaleX, (height - y) / scaleY}; }
  // A rectangle in pixels as ImGui's top-left and bottom-right corners.
  void Rect(const engine::Rect& r, ImVec2& min, ImVec2& max) const {
    min = Point(r.X, r.Y + r.Height);
    max = Point(r.X + r.Width, r.Y);
  }
};

PixelMap CurrentPixelMap() {
  const ImGuiIO& io = ImGui::GetIO();
  PixelMap m;
  m.scaleX = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1;
  m.scaleY = io.DisplayFramebufferScale.y > 0 ? io.DisplayFramebufferScale.y : 1;
  m.height = static_cast<float>(engine::Screen::Height());
  return m;
}

bool HasCanvasAbove(const engine::GameObject& go) {
  for (const engine::GameObject* p = go.ParentObject(); p; p = p->ParentObject())
    if (const auto* c = p->GetComponent<engine::Canvas>(); c && c->IsEnabled()) return true;
  return false;
}

void DrawImage(ImDrawList& dl, const PixelMap& map, const engine::Image& image, const engine::Rect& r, float alpha) {
  const ImU32 color = ToImColor(image.GetColor(), alpha);
  ImVec2 min, max;
  map.Rect(r, min, max);
  if (image.Type() != engine::ImageType::Filled) {
    dl.AddRectFilled(min, max, color);
    return;
  }
  const float fill = image.FillAmount();
  if (fill <= 0) return;
  switch (image.GetFillMethod()) {
    case engine::FillMethod::Horizontal:
      dl.AddRectFilled(min, ImVec2(min.x + (max.x - min.x) * fill, max.y), color);
      break;
    case engine::FillMethod::Vertical:
      dl.AddRectFilled(ImVec2(min.x, max.y - (max.y - min.y) * fill), max, color);
      break;
    case engine::FillMethod::Radial360: {
      // A pie from the top, cut to the rectangle, in slices narrow enough to stay convex.
      const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
      const float radius = std::hypot(max.x - min.x, max.y - min.y) * 0.5f;
      const float sweep = 2 * kPi * fill * (image.FillClockwise() ? 1.0f : -1.0f);  // y points down here
      const int slices = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 4))));
      dl.PushClipRect(min, max, true);
      for (int i = 0; i < slices; ++i) {
        const float a0 = -kPi / 2 + sweep * static_cast<float>(i) / slices;
        const float a1 = -kPi / 2 + sweep * static_cast<float>(i + 1) / slices;
        dl.PathLineTo(centre);
        dl.PathArcTo(centre, radius, a0, a1, 8);
        dl.PathFillConvex(color);
      }
      dl.PopClipRect();
      break;
    }
  }
}

void DrawText(ImDrawList& dl, ImFont* font, const PixelMap& map, const engine::Text& text, const engine::Rect& r,
              float pixelsPerUnit, float alpha) {
  const std::string& s = text.GetText();
  if (s.empty()) return;
  const float size = text.FontSize() * pixelsPerUnit / map.scaleY;
  if (size <= 0.5f) return;
  std::vector<std::string_view> lines;
  for (std::size_t at = 0;;) {
    const std::size_t nl = s.find('\n', at);
    lines.emplace_back(s.data() + at, (nl == std::string::npos ? s.size() : nl) - at);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  ImVec2 min, max;
  map.Rect(r, min, max);
  const int a = static_cast<int>(text.Alignment());
  const int column = a % 3, row = a / 3;  // 0 left/top, 1 centre, 2 right/bottom
  const float lineHeight = size;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - blockHeight) * 0.5f : max.y - blockHeight;
  const ImU32 color = ToImColor(text.GetColor(), alpha);
  for (std::string_view line : lines) {
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + line.size()).x;
    const float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - width) * 0.5f : max.x - width;
    dl.AddText(font, size, ImVec2(x, y), color, line.data(), line.data() + line.size());
    y += lineHeight;
  }
}

// Draws an object's images and texts, then its children in sibling order (later ones on top).
void DrawTree(ImDrawList& dl, ImFont* font, const PixelMap& map, const engine::GameObject& go, float pixelsPerUnit) {
  if (!go.ActiveInHierarchy()) return;
  if (const auto* rect = go.GetComponent<engine::RectTransform>()) {
    const float alpha = engine::CanvasGroup::EffectiveAlpha(go);
    if (alpha > 0) {
      const engine::Rect r = rect->ScreenRect();
      for (const auto& c : go.Components()) {
        if (!c->IsEnabled() || c->IsDestroyRequested()) continue;
        if (const auto* image = dynamic_cast<const engine::Image*>(c.get()))
          DrawImage(dl, map, *image, r, alpha);
        else if (const auto* text = dynamic_cast<const engine::Text*>(c.get()))
          DrawText(dl, font, map, *text, r, pixelsPerUnit, alpha);
      }
    }
  }
  for (const engine::GameObject* child : go.ChildObjects()) DrawTree(dl, font, map, *child, pixelsPerUnit);
}
}  // namespace

UiRenderer::~UiRenderer() {
  if (!_started) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool UiRenderer::Init(Window& window, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is kept between runs
  io.LogFilename = nullptr;
  for (const char* file : kFontFiles) {
    if (std::filesystem::exists(file)) {
      _font = io.Fonts->AddFontFromFileTTF(file, kFontPixels);
      if (_font) break;
    }
  }
  ImFont* small = io.Fonts->AddFontDefault();
  if (!_font) _font = small;
  io.FontDefault = small;  // the readout keeps ImGui's compact font
  if (!ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext()) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    error = "cannot start the 2D layer (Dear ImGui) on this OpenGL context";
    ImGui::DestroyContext();
    return false;
  }
  _started = true;
  return true;
}

void UiRenderer::ProcessEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void UiRenderer::BeginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void UiRenderer::DrawCanvases(engine::Engine& world) {
  std::vector<engine::Canvas*> roots;
  for (engine::Canvas* c : world.FindObjectsOfType<engine::Canvas>())
    if (c->IsEnabled() && c->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay && !HasCanvasAbove(c->GetGameObject()))
      roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  const PixelMap map = CurrentPixelMap();
  for (const engine::Canvas* c : roots) DrawTree(dl, _font, map, c->GetGameObject(), c->ScaleFactor());
}

void UiRenderer::DrawStick(const SdlInput& input) {
  if (!input.IsPointerHeld()) return;
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  const PixelMap map = CurrentPixelMap();
  const glm::vec2 origin = input.StickOrigin();
  const glm::vec2 knob = origin + input.StickValue() * input.StickRadius();
  const float radius = input.StickRadius() / map.scaleX;
  const ImVec2 o = map.Point(origin.x, origin.y);
  dl.AddCircleFilled(o, radius, IM_COL32(255, 255, 255, 50), 40);
  dl.AddCircle(o, radius, IM_COL32(255, 255, 255, 150), 40, 3.0f);
  dl.AddCircleFilled(map.Point(knob.x, knob.y), radius * 0.45f, IM_COL32(255, 255, 255, 190), 32);
}

void UiRenderer::DrawFrameStats(const FrameStats& stats) {
  ImGui::SetNextWindowPos(ImVec2(8, 8));
  ImGui::SetNextWindowBgAlpha(0.6f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Frame time", nullptr, flags)) {
    const float ms = stats.frameMs;
    ImGui::Text("%.2f ms  (%.0f fps)%s", ms, ms > 0 ? 1000.0f / ms : 0.0f, stats.vsync ? "  vsync" : "");
    ImGui::Text("%zu shapes in %d draw calls", stats.shapes, stats.drawCalls);
  }
  ImGui::End();
}

void UiRenderer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
