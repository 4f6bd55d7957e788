#pragma once
// PCM sound files (RIFF WAVE, 8- or 16-bit, mono or stereo): reading them for the audio device
// and writing them for the clip generator. Reading a broken file returns nothing with the reason.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct WavData {
  int sampleRate = 0;               ///< Frames per second.
  int channels = 0;                 ///< 1 or 2.
  int bitsPerSample = 0;            ///< 8 (unsigned) or 16 (signed).
  std::vector<std::uint8_t> bytes;  ///< The PCM data as stored (little-endian, interleaved).

  /// Seconds at pitch 1.
  float Seconds() const;
};

std::optional<WavData> ParseWav(const std::vector<std::uint8_t>& file, std::string& error);
std::optional<WavData> LoadWav(const std::filesystem::path& path, std::string& error);
/// Writes mono 16-bit samples (-1..1, clipped) at `sampleRate`; false with the reason.
bool SaveWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, std::string& error);

}  // namespace app
