/*
 * Checks early that a screenshot path can be written and later saves the drawn frame there as a
 * PNG. Saving goes from GL pixels through a row flip and an in-memory encode to an OutputFile, so
 * the target is opened only once the picture is complete.
 */
#include "app/Screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include "engine/Services/OutputFile.h"

namespace app {

namespace {
// `context` is the std::string that collects the PNG; appending keeps the bytes in order however
// many pieces they come in.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string CheckScreenshotFile(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
  // The path is judged before anything is created, so a refused one makes no folders. Once opened,
  // the file itself is checked as well.
  std::string reason = engine::InsideFolderCheck(file, dataDir);
  if (reason.empty()) {
    std::error_code ec;  // the folders the shot goes in are made, as the run would make them
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    engine::OutputFile out;
    if (out.Open(file, reason)) reason = engine::OutsideFolderCheck(out, dataDir);
    out.Discard();
  }
  return reason.empty() ? reason : "cannot write --screenshot '" + file.string() + "': " + reason;
}

bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the window has no pixels to save";
    return false;
  }
  const auto stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  glReadBuffer(GL_BACK);
  // Rows must lie exactly `stride` bytes apart. With an alignment of 8, a 5 pixel row of 20 bytes
  // would take 24 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    error = "cannot read the frame back from OpenGL";
    return false;
  }
  // Swaps rows from both ends inwards: with height 5, 0 with 4 and 1 with 3, while row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y + 1)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(height - 1 - y)));
  // The frame is opaque; a stray alpha from blending must not make the PNG see-through.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), static_cast<int>(stride))) {
    error = "cannot encode the frame as a PNG";
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  engine::OutputFile out;
  std::string reason;
  if (!out.Open(file, reason) || !out.Replace(png, reason)) {
    error = "cannot write " + file.string() + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace app
