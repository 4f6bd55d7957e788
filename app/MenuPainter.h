#pragma once
// Draws the pause menu and its pages, and the first moves' hint, in the look of the game's own
// windows: the screen dimmed, a cream nine-sliced panel, green buttons, cards for the settings,
// the yellow focus ring, the game's rounded face in the windows' ink. Pixel coordinates, y down,
// as the menu lays them out; drawn on ImGui's foreground list, over everything else.

struct ImDrawList;
struct ImFont;

#include <string>

#include <glm/vec2.hpp>

namespace app {

class PauseMenu;
class SpriteAtlas;

class MenuPainter {
 public:
  /// `atlasTexture` is the sprites' texture id; `font` the game's text face.
  MenuPainter(SpriteAtlas& atlas, void* atlasTexture) : _atlas(atlas), _texture(atlasTexture) {}

  /// `screen` in pixels; `framebufferScale` = pixels per ImGui display point.
  void PaintMenu(const PauseMenu& menu, glm::vec2 screen, glm::vec2 framebufferScale, ImFont* font, ImDrawList& dl);
  /// A pill with `text` low in the middle of the screen, `scale` times its usual size.
  void PaintHint(const std::string& text, float scale, glm::vec2 screen, glm::vec2 framebufferScale, ImFont* font,
                 ImDrawList& dl);

 private:
  void Sliced(const char* sprite, glm::vec2 lo, glm::vec2 hi, float border, unsigned color, ImDrawList& dl);
  SpriteAtlas& _atlas;
  void* _texture;
  glm::vec2 _scale{1.0f};  // the frame's pixels per display point
};

}  // namespace app
