#pragma once
// Draws the 2D layer over the 3D picture with Dear ImGui: the world-space canvases (labels, bars,
// bubbles) projected through the main camera, then every screen-space overlay Canvas (see
// CanvasPainter), the gamepad's focus ring, the floating joystick while it is held, and the
// frame-time readout (F3). Sprites come from the content's sprite folder (SpriteAtlas); text is
// in a rounded face from the system's fonts, its atlas rebuilt for the window's height so it
// stays crisp from 720p to 4K.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

namespace engine {
class Button;
class Engine;
}  // namespace engine

struct ImFont;

namespace app {

class CanvasPainter;
class MenuPainter;
class PauseMenu;
class SdlInput;
class SpriteAtlas;
class Window;

struct FrameStats {
  float frameMs = 0;       ///< Smoothed real time of a frame, milliseconds.
  std::size_t shapes = 0;  ///< Shapes drawn.
  int drawCalls = 0;       ///< Instanced draw calls of the 3D picture.
  bool vsync = false;
};

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Starts ImGui on the window's GL context and loads `sprites` (a folder of PNGs); false with
  /// the reason in `error`.
  bool Init(Window& window, const std::filesystem::path& sprites, std::string& error);
  void ProcessEvent(const SDL_Event& event);

  /// One frame of the 2D layer, drawn over whatever is in the framebuffer.
  void BeginFrame();
  void DrawCanvases(engine::Engine& world);
  /// The ring round the button the gamepad has focused.
  void DrawFocus(const engine::Button* focused);
  void DrawStick(const SdlInput& input);
  void DrawFrameStats(const FrameStats& stats);
  /// Over everything: the first moves' hint (when `hint` is not empty, `scale` times its size)
  /// and the pause menu while it is open.
  void DrawMenus(const PauseMenu& menu, const std::string& hint, float scale);
  void EndFrame();

 private:
  void BuildFonts(int pixels);

  struct Layers {
    bool world = true, overlays = true;
  };
  Layers _layers;  // the 2D layers drawn (MAGICSCHOOL_UI_LAYERS)
  bool _started = false;
  ImFont* _font = nullptr;
  int _fontPixels = 0;  // the size the text atlas was made at
  std::unique_ptr<SpriteAtlas> _atlas;
  std::unique_ptr<CanvasPainter> _painter;
  std::unique_ptr<MenuPainter> _menus;
};

}  // namespace app
