/*
 * Converts between RIFF WAVE bytes and PCM data in memory. LoadWav reads a whole file and hands it
 * to ParseWav, which walks the chunks and judges the format only after the walk, so the format and
 * data chunks may come in either order. SaveWav builds a 44-byte header and the samples in one
 * buffer, then writes it out. Numbers are read and written byte by byte, which keeps them
 * little-endian on any machine.
 */
#include "app/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace app {

namespace {
// The caller must have four bytes to read. The top byte is cast first because, shifted as an int,
// 0x80 and above would run into the sign bit. Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters, without the terminator.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

// Counts whole frames: stereo 16-bit has 4 bytes a frame, so 176400 bytes at 44100 Hz last 1
// second. An empty format gives 0 instead of a division by zero.
float WavData::Seconds() const {
  const int frameBytes = channels * bitsPerSample / 8;
  if (sampleRate <= 0 || frameBytes <= 0) return 0;
  return static_cast<float>(bytes.size() / static_cast<std::size_t>(frameBytes)) / static_cast<float>(sampleRate);
}

std::optional<WavData> ParseWav(const std::vector<std::uint8_t>& f, std::string& error) {
  if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" ||
      std::string(f.begin() + 8, f.begin() + 12) != "WAVE") {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  WavData wav;
  bool haveFormat = false, haveData = false;
  // A chunk needs 8 bytes of header; a shorter tail is ignored.
  for (std::size_t at = 12; at + 8 <= f.size();) {
    const std::string tag(f.begin() + static_cast<std::ptrdiff_t>(at), f.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::size_t size = U32(&f[at + 4]);
    const std::size_t body = at + 8;
    // The loop condition keeps body within the file, so the subtraction cannot wrap, whereas body
    // + size could where size_t has 32 bits.
    if (size > f.size() - body) {
      error = "chunk '" + tag + "' runs past the end of the file";
      return std::nullopt;
    }
    if (tag == "fmt ") {
      // 16 bytes reach to the end of the bits per sample at offset 14; anything beyond is skipped.
      if (size < 16) {
        error = "format chunk too short";
        return std::nullopt;
      }
      if (U16(&f[body]) != 1) {
        error = "only uncompressed PCM is supported";
        return std::nullopt;
      }
      wav.channels = U16(&f[body + 2]);
      wav.sampleRate = static_cast<int>(U32(&f[body + 4]));
      wav.bitsPerSample = U16(&f[body + 14]);
      haveFormat = true;
    } else if (tag == "data") {
      // Replaces the bytes of an earlier data chunk, so the last one counts.
      wav.bytes.assign(f.begin() + static_cast<std::ptrdiff_t>(body),
                       f.begin() + static_cast<std::ptrdiff_t>(body + size));
      haveData = true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) {
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
  }
  // Also keeps the divisor below from being 0: frameBytes can only be 1, 2 or 4.
  if ((wav.channels != 1 && wav.channels != 2) || (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) ||
      wav.sampleRate <= 0) {
    error = "unsupported format: " + std::to_string(wav.channels) + " channels, " + std::to_string(wav.bitsPerSample) +
            " bits, " + std::to_string(wav.sampleRate) + " Hz (mono or stereo, 8 or 16 bits)";
    return std::nullopt;
  }
  const std::size_t frameBytes = static_cast<std::size_t>(wav.channels * wav.bitsPerSample / 8);
  wav.bytes.resize(wav.bytes.size() / frameBytes * frameBytes);  // drop a torn last frame
  return wav;
}

std::optional<WavData> LoadWav(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseWav(bytes, error);
}

bool SaveWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, std::string& error) {
  std::vector<std::uint8_t> out;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  PutTag(out, "RIFF");
  // Everything after this field: 4 for WAVE, 24 for the format chunk, 8 for the data header, then
  // the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, followed by bytes per frame and bits per sample.
  Put32(out, static_cast<std::uint32_t>(sampleRate * 2));
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float s : samples) {
    // Clamped before the cast, as a louder sample would not fit 16 bits. 1 becomes 32767, -1
    // becomes -32767 and 0.5 becomes 16384.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put16(out, static_cast<std::uint16_t>(v));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace app
