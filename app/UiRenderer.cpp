/*
 * Drives Dear ImGui as the drawing backend of the 2D layer. Init makes the context and fonts,
 * starts the backends, loads the sprites and then builds the two painters, which need the loaded
 * atlas. A frame runs BeginFrame, the Draw calls, then EndFrame, which sends the collected draw
 * lists to OpenGL. Canvases and the focus ring go to the background list, the stick and the menus
 * to the foreground list, so the readout window lies between them. _font changes when the window's
 * height does, and whoever holds it must be told.
 */
#include "app/UiRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "app/CanvasPainter.h"
#include "app/MenuPainter.h"
#include "app/SdlInput.h"
#include "app/SpriteAtlas.h"
#include "app/Window.h"
#include "engine/Core/Engine.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"

namespace app {

namespace {
// Rounded and friendly, from the Debian package fonts-quicksand; DejaVu when it is missing.
constexpr const char* kFontFiles[] = {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// The text atlas's glyph height for a drawable `height` pixels tall: 40 at 720p, 120 at 4K, in
// steps of 8 so that resizing a window does not rebuild it every frame.
int FontPixelsFor(int height) { return std::clamp((height * 40 / 720 + 4) / 8 * 8, 24, 128); }

// MAGICSCHOOL_UI_LAYERS names the 2D layers drawn, "world" and "overlays" (both by default):
// pictures of one frame with and without a layer show what each one covers.
bool HasLayer(std::string_view list, std::string_view layer) {
  // Compares whole names between commas: "world,overlays" is cut into characters 0 to 4 and 6 to
  // 13. The min turns a missing comma into the end of the list, so the last name is tested and the
  // loop then ends. Spaces are not trimmed, and an empty list matches neither layer.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    if (list.substr(at, end - at) == layer) return true;
    at = end + 1;
  }
  return false;
}

// Turns the engine's screen pixels, y up, into ImGui's coordinates, y down and divided by the
// framebuffer scale. At scale 2 and height 1440, the point (200, 1240) becomes (100, 100).
struct PixelMap {
  float scaleX = 1, scaleY = 1, height = 720;
  ImVec2 Point(float x, float y) const { return {x / scaleX, (height - y) / scaleY}; }
};

// Point divides by the scales, so a scale that is zero or negative is replaced by 1.
PixelMap CurrentPixelMap() {
  const ImGuiIO& io = ImGui::GetIO();
  PixelMap m;
  m.scaleX = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1;
  m.scaleY = io.DisplayFramebufferScale.y > 0 ? io.DisplayFramebufferScale.y : 1;
  m.height = static_cast<float>(engine::Screen::Height());
  return m;
}
}  // namespace

// The painters were built on a reference to the atlas, so they go before it. _started is false
// when Init never got the backends running; it has then destroyed the ImGui context itself, or
// never made one.
UiRenderer::~UiRenderer() {
  _painter.reset();
  _menus.reset();
  _atlas.reset();  // its texture goes while the GL context is still there
  if (!_started) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

UiRenderer::UiRenderer() = default;

// Clear frees every ImFont, so the old _font is dropped at once and the canvas painter gets the
// new one at the end; the menu painter is handed _font on each draw instead. The texture on the
// GPU is left to the caller.
void UiRenderer::BuildFonts(int pixels) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  _font = nullptr;
  ImFontConfig config;
  config.OversampleH = 2;
  for (const char* file : kFontFiles) {
    if (std::filesystem::exists(file)) {
      _font =
          io.Fonts->AddFontFromFileTTF(file, static_cast<float>(pixels), &config, io.Fonts->GetGlyphRangesDefault());
      if (_font) break;
    }
  }
  // Added in every case, so _font has something to fall back on when none of the files loads.
  ImFont* small = io.Fonts->AddFontDefault();
  if (!_font) _font = small;
  io.FontDefault = small;  // the readout keeps ImGui's compact font
  _fontPixels = pixels;
  if (_painter) _painter->SetFont(_font);
}

bool UiRenderer::Init(Window& window, const std::filesystem::path& sprites, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is kept between runs
  // Without the variable both layers stay on; once it is set, only the layers it names are drawn.
  if (const char* layers = std::getenv("MAGICSCHOOL_UI_LAYERS"))
    _layers = {HasLayer(layers, "world"), HasLayer(layers, "overlays")};
  io.LogFilename = nullptr;
  // _painter does not exist yet, so BuildFonts skips it and the painter gets _font from its
  // constructor below.
  BuildFonts(FontPixelsFor(window.DrawableSize().y));
  if (!ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext()) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    error = "cannot start the 2D layer (Dear ImGui) on this OpenGL context";
    ImGui::DestroyContext();
    return false;
  }
  // From here the destructor shuts the backends down, also when the sprites fail to load on the
  // next lines.
  _started = true;
  _atlas = std::make_unique<SpriteAtlas>();
  if (!_atlas->Load(sprites, error)) return false;
  // The GL texture name travels as ImGui's pointer-sized texture id. It has to be read after Load,
  // as it is 0 before.
  _painter = std::make_unique<CanvasPainter>(*_atlas, _font,
                                             reinterpret_cast<void*>(static_cast<std::uintptr_t>(_atlas->Texture())));
  _menus =
      std::make_unique<MenuPainter>(*_atlas, reinterpret_cast<void*>(static_cast<std::uintptr_t>(_atlas->Texture())));
  return true;
}

void UiRenderer::ProcessEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void UiRenderer::BeginFrame() {
  // Done before NewFrame, while no draw list of the new frame refers to the old glyphs. Going from
  // 720 to 1080 pixels high changes the size from 40 to 64; a few pixels of resizing usually
  // change nothing.
  if (const int pixels = FontPixelsFor(engine::Screen::Height()); pixels != _fontPixels) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    BuildFonts(pixels);
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui_ImplOpenGL3_NewFrame();
  // Sets the display size, framebuffer scale and time step that ImGui::NewFrame reads, so it must
  // run first.
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void UiRenderer::DrawCanvases(engine::Engine& world) {
  const ImGuiIO& io = ImGui::GetIO();
  _painter->BeginFrame({engine::Screen::Width(), engine::Screen::Height()},
                       {io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y});
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  // Both layers share one list, in which later shapes cover earlier ones: overlays lie over world
  // labels.
  if (_layers.world) _painter->PaintWorld(world, engine::Camera::Main(), dl);
  if (_layers.overlays) _painter->PaintOverlays(world, dl);
}

// Call it after DrawCanvases: the ring goes into the same list and would otherwise be covered by
// the buttons.
void UiRenderer::DrawFocus(const engine::Button* focused) {
  _painter->PaintFocus(focused, *ImGui::GetBackgroundDrawList());
}

void UiRenderer::DrawStick(const SdlInput& input) {
  if (!input.IsPointerHeld()) return;
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  const PixelMap map = CurrentPixelMap();
  const glm::vec2 origin = input.StickOrigin();
  // A stick value of length 1 puts the knob's centre exactly on the ring.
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
    // A frame time of 0 shows as 0 fps instead of dividing by zero; 20 ms shows as 50.
    ImGui::Text("%.2f ms  (%.0f fps)%s", ms, ms > 0 ? 1000.0f / ms : 0.0f, stats.vsync ? "  vsync" : "");
    ImGui::Text("%zu shapes in %d draw calls", stats.shapes, stats.drawCalls);
  }
  // ImGui wants End for every Begin, even one that returned false.
  ImGui::End();
}

void UiRenderer::DrawMenus(const PauseMenu& menu, const std::string& hint, float scale) {
  const ImGuiIO& io = ImGui::GetIO();
  const glm::vec2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
  const glm::vec2 fb(io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y);
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  // The hint is painted first, so the menu covers it where they overlap.
  _menus->PaintHint(hint, scale, screen, fb, _font, dl);
  _menus->PaintMenu(menu, screen, fb, _font, dl);
}

void UiRenderer::EndFrame() {
  // Render only closes the frame and gathers its data; the GL calls come from the next line, so
  // the buffers must be swapped after this method.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
