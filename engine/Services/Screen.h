#pragma once
// Size of the game's drawable area in pixels, for the current engine. Headless it is 1280×720;
// the desktop front-end sets the real size whenever the window changes. Cameras take their pixel
// size and aspect from here, overlay canvases their scale.

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  /// Both at least 1 pixel; a smaller size is a host mistake, logged and ignored.
  static void SetSize(int width, int height);
};

}  // namespace engine
