/*
 * Decodes the .png files of a folder to RGBA, packs them in rows into one image 2048 pixels wide
 * and uploads it as a mipmapped texture. Load does all of this in one pass and needs a current GL
 * context; the place it gives each picture becomes the texture coordinates in _frames. Find only
 * looks names up in that map, so a name asked for before Load comes back null and is logged.
 */
#include "app/SpriteAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/Content/JsonNesting.h"
#include "engine/Core/Log.h"

namespace app {

namespace {
constexpr int kPad = 4;  // transparent pixels round each sprite: no bleeding at small mip levels
constexpr int kAtlasWidth = 2048;

// One decoded picture: rgba holds w * h * 4 bytes, row by row, and x, y is its corner in the
// atlas, set by the packing loop.
struct Loaded {
  std::string name;
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  int x = 0, y = 0;
};
}  // namespace

// _texture stays 0 until Load reaches the upload, so an atlas that failed to load makes no GL call
// here.
SpriteAtlas::~SpriteAtlas() {
  if (_texture) glDeleteTextures(1, &_texture);
}

bool SpriteAtlas::Load(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    engine::Log::Warning("ui: no sprite folder " + folder.string() + "; images draw as plain rectangles");
    return true;
  }
  std::vector<Loaded> sprites;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".png") continue;
    Loaded s;
    s.name = entry.path().stem().string();
    int channels = 0;
    // The last argument makes stb_image expand every picture to four channels, which the * 4 sizes
    // below rely on.
    unsigned char* data = stbi_load(entry.path().string().c_str(), &s.w, &s.h, &channels, 4);
    if (!data) {
      error = "cannot read the sprite " + entry.path().string() + ": " + stbi_failure_reason();
      return false;
    }
    s.rgba.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 4);
    stbi_image_free(data);
    sprites.push_back(std::move(s));
  }
  // Shelves of the tallest first, in name order within a height: the same atlas every run.
  std::sort(sprites.begin(), sprites.end(),
            [](const Loaded& a, const Loaded& b) { return a.h != b.h ? a.h > b.h : a.name < b.name; });
  // x, y is the next free corner and shelf the tallest height in the current row. Two sprites 100
  // wide, 64 and 32 high, land at x = 4 and x = 108 with y = 4; the next row starts at 4 + 64 + 4
  // = 72.
  int x = kPad, y = kPad, shelf = 0;
  for (Loaded& s : sprites) {
    if (s.w + 2 * kPad > kAtlasWidth) {
      error = "the sprite " + (folder / (s.name + ".png")).string() + " is wider than " +
              std::to_string(kAtlasWidth - 2 * kPad) + " pixels";
      return false;
    }
    if (x + s.w + kPad > kAtlasWidth) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    s.x = x;
    s.y = y;
    x += s.w + kPad;
    shelf = std::max(shelf, s.h);
  }
  // Doubles up to a power of two that holds the last row and its padding: 72 gives 128, and no
  // sprites at all give 8.
  int height = 1;
  while (height < y + shelf + kPad) height *= 2;

  std::map<std::string, float, std::less<>> slices;
  const std::filesystem::path list = folder / "Sprites.json";
  if (std::filesystem::exists(list, ec)) {
    std::ifstream in(list);
    std::stringstream text;
    text << in.rdbuf();
    if (const std::string deep = engine::JsonNestingError(text.str()); !deep.empty()) {
      error = list.string() + ": " + deep;
      return false;
    }
    // An entry without "slice" throws as well, so one bad entry fails the load before any texture
    // is made.
    try {
      const auto doc = nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
      for (const auto& [name, value] : doc.items()) slices[name] = value.at("slice").get<float>();
    } catch (const std::exception& e) {
      error = list.string() + ": " + e.what();
      return false;
    }
  }

  std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasWidth) * height * 4, 0);
  for (const Loaded& s : sprites) {
    // Copied row by row because a sprite row is w * 4 bytes long and an atlas row 8192.
    for (int row = 0; row < s.h; ++row)
      std::copy_n(&s.rgba[static_cast<std::size_t>(row) * s.w * 4], s.w * 4,
                  &pixels[(static_cast<std::size_t>(s.y + row) * kAtlasWidth + s.x) * 4]);
    SpriteFrame f;
    f.uvMin = {static_cast<float>(s.x) / kAtlasWidth, static_cast<float>(s.y) / height};
    f.uvMax = {static_cast<float>(s.x + s.w) / kAtlasWidth, static_cast<float>(s.y + s.h) / height};
    f.pixels = {static_cast<float>(s.w), static_cast<float>(s.h)};
    if (auto it = slices.find(s.name); it != slices.end()) f.slice = std::max(0.0f, it->second);
    _frames[s.name] = f;
  }
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// The pointer leads into a map node, which stays put when other entries are added.
const SpriteFrame* SpriteAtlas::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = _frames.find(name); it != _frames.end()) return &it->second;
  if (_reported.insert(name).second)
    engine::Log::Warning("ui: no sprite '" + name + "' in the content's sprites folder; drawn as a plain rectangle");
  return nullptr;
}

}  // namespace app
