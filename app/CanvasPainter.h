#pragma once
// Turns the world's UI canvases into Dear ImGui draw-list triangles (no GL calls, so the benchmark
// runs it headless): world-space canvases projected through the camera, far ones first and
// fading out with distance, under the overlays; overlay canvases lowest `_sortingOrder` first.
// Every Image draws its sprite from the atlas (whole, nine-sliced, or filled horizontally,
// vertically or radially), tinted and faded by the CanvasGroups above it; Texts draw in the
// game's font. Transforms scale and turn what they hold (pops, the spinning pointer); world-space
// objects sit where their Transform puts them (bent with what is being revealed, as the 3D
// picture bends it), overlay objects where their RectTransform does.

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Render/ShapeBatcher.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class Button;
class Camera;
class Engine;
}  // namespace engine

namespace app {

class SpriteAtlas;

struct PaintFigures {
  std::size_t worldCanvases = 0;  ///< World-space canvases on screen this frame.
  std::size_t graphics = 0;       ///< Images and texts drawn (both layers).
};

class CanvasPainter {
 public:
  /// `font` is the game's text face; `atlasTexture` the sprites' texture id (0 before upload).
  CanvasPainter(SpriteAtlas& atlas, ImFont* font, void* atlasTexture);
  void SetFont(ImFont* font) { _font = font; }

  /// Screen in pixels; `framebufferScale` = pixels per ImGui display point.
  void BeginFrame(glm::ivec2 screenPixels, glm::vec2 framebufferScale);
  void PaintWorld(engine::Engine& world, const engine::Camera* camera, ImDrawList& dl);
  void PaintOverlays(engine::Engine& world, ImDrawList& dl);
  /// A ring round the button the gamepad has focused (null: nothing).
  void PaintFocus(const engine::Button* focused, ImDrawList& dl);

  const PaintFigures& Figures() const { return _figures; }

  /// World-space canvases farther than this from the camera are not drawn; they fade over the
  /// last `kFadeBand` units before it.
  static constexpr float kFadeEnd = 60.0f;
  static constexpr float kFadeBand = 15.0f;

 private:
  SpriteAtlas& _atlas;
  ImFont* _font;
  void* _atlasTexture;
  glm::ivec2 _screen{1280, 720};
  glm::vec2 _fbScale{1.0f};
  PaintFigures _figures;
  std::vector<engine::ShapeDeform> _deforms;  // this frame's reveals, kept between frames
};

}  // namespace app
