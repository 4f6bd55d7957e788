#pragma once
// Saves what was drawn as a PNG: reads the back buffer (call it after drawing, before the swap),
// turns it the right way up (GL rows start at the bottom), encodes it with stb and writes it as
// every output of the game is written (engine/Services/OutputFile.h): a regular file, no link
// followed, flushed to the device, and any failure reported.

#include <filesystem>
#include <string>

namespace app {

/// Why `file` cannot take the screenshot of a game that keeps its files in `dataDir` (empty when
/// it can): not a regular file, not writable, inside the data folder. For the start of the run; a
/// file this makes is removed again.
std::string CheckScreenshotFile(const std::filesystem::path& file, const std::filesystem::path& dataDir);

/// False with the reason in `error` (nothing drawn, the file cannot be written).
bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace app
