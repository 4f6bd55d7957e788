#pragma once
// The content's sprites (`<content>/sprites/*.png`, named by file name without ".png") packed
// into one OpenGL texture with mipmaps, so the 2D layer draws every icon from a single texture.
// `Sprites.json` beside them gives the nine-slice border of stretchable pieces. A sprite a
// content file names but the folder lacks is reported once and drawn as a plain rectangle.

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <glm/vec2.hpp>

namespace app {

struct SpriteFrame {
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};  ///< In the atlas (v down, as the texture is stored).
  glm::vec2 pixels{0.0f};              ///< The sprite's own size.
  float slice = 0;                     ///< Nine-slice border, sprite pixels; 0 stretches it whole.
};

class SpriteAtlas {
 public:
  SpriteAtlas() = default;
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  /// Reads and packs the folder (a missing folder gives an empty atlas and a warning); false with
  /// the file named in `error` when a picture or the border list cannot be read. Needs a GL context.
  bool Load(const std::filesystem::path& folder, std::string& error);
  /// The named sprite, or null (an empty name is a plain rectangle; any other unknown name is
  /// reported once).
  const SpriteFrame* Find(const std::string& name);
  unsigned Texture() const { return _texture; }
  std::size_t Count() const { return _frames.size(); }

 private:
  std::map<std::string, SpriteFrame, std::less<>> _frames;
  std::set<std::string, std::less<>> _reported;
  unsigned _texture = 0;
};

}  // namespace app
