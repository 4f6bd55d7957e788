#pragma once
// A PNG the game wrote, read back as RGB for the screenshot and picture tests.

#include <cstddef>
#include <filesystem>
#include <vector>

#include <stb_image.h>

namespace apptest {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  /// The pixel at (x, y), origin top-left as the file stores it.
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  /// The pixel at (x, y) with y up from the bottom edge, as the engine's screen points.
  const unsigned char* AtFromBottom(int x, int y) const { return At(x, height - 1 - y); }
};

/// The picture in `png`; empty (0 × 0) when it cannot be read.
inline Picture LoadPicture(const std::filesystem::path& png) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(png.string().c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

}  // namespace apptest
