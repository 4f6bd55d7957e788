/*
 * Copies the back buffer into memory as RGBA bytes, flips the rows, forces every pixel opaque and
 * encodes the result as a PNG, creating the target folder first. Each failure returns early with a
 * reason in `error`.
 */
#include "app/Screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

namespace app {

bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the window has no pixels to save";
    return false;
  }
  const auto stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  glReadBuffer(GL_BACK);
  // Rows must be packed with no gaps to match `stride`; an alignment of 8 would pad odd widths and
  // write past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    error = "cannot read the frame back from OpenGL";
    return false;
  }
  // With height 5, rows 0 and 4 then 1 and 3 swap; row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y + 1)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(height - 1 - y)));
  // The frame is opaque; a stray alpha from blending must not make the PNG see-through.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // A folder that cannot be created surfaces as the failed write below.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), static_cast<int>(stride))) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace app
