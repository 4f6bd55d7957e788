/*
 * Opens an SDL window with an OpenGL 3.3 core context and wraps swapping, fullscreen, vsync and
 * size queries. Open starts the video system, creates the window, then the context, and checks the
 * version; each step is recorded in a member, so after a failure the destructor undoes just the
 * steps that were reached. The other methods count on a successful Open.
 */
#include "app/Window.h"

#include <epoxy/gl.h>

#include <string_view>

#include <SDL.h>

namespace app {

// Reverse order of creation; objects that delete GL resources must be gone before this runs.
Window::~Window() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const WindowSettings& s, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() +
            "); run from a desktop session, or headless with SDL_VIDEODRIVER=offscreen or under xvfb-run";
    return false;
  }
  _videoStarted = true;
  // A string_view cannot be made from null, so a missing driver name becomes an empty one.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool invisible = driver == "offscreen" || driver == "dummy";
  // An invisible driver is refused only when SDL fell back on it by itself; setting
  // SDL_VIDEODRIVER counts as asking for it.
  if (s.needsDisplay && invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display to open a window on (SDL found only its '" + std::string(driver) +
            "' video driver); run from a desktop session, or use --screenshot for a headless picture";
    return false;
  }
  // SDL reads these when it creates the window and the context, so they come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    error = std::string("OpenGL 3.3 core is not available on this display (") + SDL_GetError() + ")";
    return false;
  }
  // epoxy reports 3.3 as 33, and needs the context that SDL has just made current.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 core is not available on this display (got " + Description() + ")";
    return false;
  }
  // SDL's offscreen driver has no display to wait for: its swaps return at once (so the app
  // paces itself) and queue frames without bound unless each one is finished.
  _finishFrames = driver == "offscreen";
  // _vsync records what was obtained, not what was asked: a driver that refuses the interval
  // leaves it false.
  _vsync = s.vsync && !_finishFrames && SDL_GL_SetSwapInterval(1) == 0;
  if (!_vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

void Window::Swap() {
  SDL_GL_SwapWindow(_window);
  if (_finishFrames) glFinish();
}

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(_window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetFullscreen(bool fullscreen) {
  // Toggles only on a real change, so repeated calls with the same value do nothing.
  if (fullscreen != IsFullscreen()) ToggleFullscreen();
}

void Window::SetVsync(bool vsync) {
  _vsync = vsync && !_finishFrames && SDL_GL_SetSwapInterval(1) == 0;
  if (!_vsync) SDL_GL_SetSwapInterval(0);
}

bool Window::IsFullscreen() const {
  // The desktop flag includes the plain fullscreen bit, so a nonzero result covers both modes.
  return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return {w, h};
}

// In pixels, whereas Size is in window units: on a high-DPI display at scale 2, 1280 by 720 units
// are 2560 by 1440 pixels.
glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return {w, h};
}

std::string Window::Description() const {
  // glGetString returns null on an error, and a std::string cannot be built from that.
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  const char* driver = SDL_GetCurrentVideoDriver();
  return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER) + " (SDL video: " + (driver ? driver : "?") + ")";
}

}  // namespace app
