#pragma once
// Draws the 2D layer over the 3D picture with Dear ImGui: every active screen-space overlay
// Canvas (lowest `_sortingOrder` first) with its Images (colour, filled horizontally, vertically
// or radially) and Texts, faded by their CanvasGroups; the floating joystick while it is held;
// and the frame-time readout (F3). World-space canvases are not drawn yet.

#include <cstddef>
#include <string>

#include <SDL.h>

namespace engine {
class Engine;
}

struct ImFont;

namespace app {

class SdlInput;
class Window;

struct FrameStats {
  float frameMs = 0;        ///< Smoothed real time of a frame, milliseconds.
  std::size_t shapes = 0;   ///< Shapes drawn.
  int drawCalls = 0;        ///< Instanced draw calls of the 3D picture.
  bool vsync = false;
};

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Starts ImGui on the window's GL context; false with the reason in `error`.
  bool Init(Window& window, std::string& error);
  void ProcessEvent(const SDL_Event& event);

  /// One frame of the 2D layer, drawn over whatever is in the framebuffer.
  void BeginFrame();
  void DrawCanvases(engine::Engine& world);
  void DrawStick(const SdlInput& input);
  void DrawFrameStats(const FrameStats& stats);
  void EndFrame();

 private:
  bool _started = false;
  ImFont* _font = nullptr;
};

}  // namespace app
