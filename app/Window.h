#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2). Opening it says why it cannot when
// there is no display or no OpenGL 3.3, so the app can exit with that reason instead of crashing.
// Sizes: the window in screen points, the drawable in pixels (they differ on high-DPI screens).

#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace app {

struct WindowSettings {
  std::string title = "Magic School";
  int width = 1280;         ///< Points.
  int height = 720;         ///< Points.
  bool fullscreen = false;  ///< Desktop fullscreen.
  bool vsync = true;        ///< Wait for the display's refresh on each swap.
  /// Refuse to run on an invisible (offscreen or dummy) video driver unless SDL_VIDEODRIVER asks
  /// for it: SDL falls back to one when there is no display, and a game nobody sees would run on.
  bool needsDisplay = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and makes its context current; false with the reason in `error`.
  bool Open(const WindowSettings& settings, std::string& error);

  void Swap();
  void ToggleFullscreen();
  void SetFullscreen(bool fullscreen);
  /// Asks for vsync or not (the driver may refuse it; HasVsync says what holds).
  void SetVsync(bool vsync);
  bool IsFullscreen() const;
  /// Whether swaps wait for the display (the driver may refuse vsync).
  bool HasVsync() const { return _vsync; }

  glm::ivec2 Size() const;          ///< Points.
  glm::ivec2 DrawableSize() const;  ///< Pixels.
  SDL_Window* Handle() const { return _window; }
  void* GlContext() const { return _context; }
  /// "OpenGL 4.5 (Core Profile) Mesa … on llvmpipe …", for the log.
  std::string Description() const;

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;  // SDL_GLContext
  bool _videoStarted = false;
  bool _vsync = false;
  bool _finishFrames = false;  // wait for each frame to be drawn before the next (offscreen driver)
};

}  // namespace app
