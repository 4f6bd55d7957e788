#pragma once
// Saves what was drawn as a PNG: reads the back buffer (call it after drawing, before the swap),
// turns it the right way up (GL rows start at the bottom) and writes it with stb.

#include <filesystem>
#include <string>

namespace app {

/// False with the reason in `error` (nothing drawn, the file cannot be written).
bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace app
