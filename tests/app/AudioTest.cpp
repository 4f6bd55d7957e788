/*
 * Checks WAV reading and writing, then OpenAlAudioDevice both with an opened device and in its
 * silent mode. The device tests play clips from the source tree's content/audio, so the lengths
 * they expect change if those files do. Playback is followed by the source id given to Play, which
 * IsPlaying and Stop take again. In the silent test, Steps moves the engine's clock on to make
 * clips run out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/OpenAlAudioDevice.h"
#include "app/WavFile.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"

namespace fs = std::filesystem;
using app::OpenAlAudioDevice;

namespace {
const fs::path kClips = MAGICSCHOOL_SOURCE_DIR "/content/audio";
constexpr float kFrame = 1.0f / 60.0f;

// Takes whole frames until the sum reaches `seconds`, so it can overshoot slightly: 0.3 s is about
// 18 steps, and float rounding may add one.
void Steps(engine::Engine& e, float seconds) {
  for (float t = 0; t < seconds; t += kFrame) e.Step(kFrame);
}
}  // namespace

TEST(AppWavFile, ReadsWhatItWritesAndRefusesBrokenFiles) {
  const fs::path file = fs::path(testing::TempDir()) / "magicschool-tone.wav";
  std::string error;
  // 11025 mono samples at 22050 Hz last 0.5 s, the length expected after loading. The float
  // samples come back as 16-bit.
  ASSERT_TRUE(app::SaveWav(file, std::vector<float>(11025, 0.5f), 22050, error)) << error;
  auto wav = app::LoadWav(file, error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->bitsPerSample, 16);
  EXPECT_FLOAT_EQ(wav->Seconds(), 0.5f);

  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each case changes its own copy of the good bytes, so one defect can't hide another.
  auto broken = [&](auto change) {
    std::vector<std::uint8_t> f = good;
    change(f);
    return f;
  };
  // The offsets rely on the plain 44-byte WAV header: the format code is at byte 20 (1 is PCM),
  // the bits per sample at byte 34, and the data chunk starts at byte 36. Cutting 100 bytes leaves
  // a chunk that still claims 22050 bytes with 21950 present.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE"},
      {"compressed", broken([](auto& f) { f[20] = 3; }), "only uncompressed PCM"},
      {"24-bit", broken([](auto& f) { f[34] = 24; }), "unsupported format"},
      {"data runs past the end", broken([](auto& f) { f.resize(f.size() - 100); }), "runs past the end"},
      {"no data chunk", broken([](auto& f) { f.resize(36); }), "no data chunk"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(app::ParseWav(c.bytes, why)) << c.name;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
  }
}

TEST(AppOpenAlAudioDevice, PlaysTheShippedClipsAndStopsThem) {
  // This must come before the device opens. The last argument, 0, keeps a driver already chosen in
  // the environment.
  setenv("ALSOFT_DRIVERS", "null", 0);  // a device that plays into nothing, as in CI
  engine::Engine world;
  OpenAlAudioDevice device(kClips);
  ASSERT_FALSE(device.IsSilent()) << "OpenAL's null driver should open";
  for (const auto& entry : fs::directory_iterator(kClips))
    EXPECT_GT(device.ClipLength(entry.path().stem().string()), 0.0f) << entry.path();
  EXPECT_NEAR(device.ClipLength("coin"), 0.22f, 0.01f);
  EXPECT_NEAR(device.ClipLength("music.wav"), 8.0f, 0.01f) << "a name may carry its extension";

  device.Play("music", true, 0.5f, 1.0f, 7);
  device.PlayOneShot("coin", 1.0f, 1.3f, 7);
  EXPECT_TRUE(device.IsPlaying(7));
  device.SetParameters(7, 0.2f, 0.9f);
  device.Stop(7);
  EXPECT_FALSE(device.IsPlaying(7));
  EXPECT_FALSE(device.IsPlaying(8)) << "a source that never played";
}

TEST(AppOpenAlAudioDevice, SilentDeviceKeepsClipTimesOnTheEngineClock) {
  engine::Engine world;
  OpenAlAudioDevice device(kClips, /*openDevice=*/false);
  ASSERT_TRUE(device.IsSilent());
  device.Play("coin", false, 1.0f, 1.0f, 1);  // 0.22 s
  device.Play("coin", false, 1.0f, 0.5f, 2);  // twice as long at half pitch
  device.Play("music", true, 1.0f, 1.0f, 3);
  EXPECT_TRUE(device.IsPlaying(1));
  // At 0.3 s the 0.22 s clip is over and the half-pitch one, 0.44 s long, still runs; the next 0.3
  // s takes it past its end.
  Steps(world, 0.3f);
  EXPECT_FALSE(device.IsPlaying(1));
  EXPECT_TRUE(device.IsPlaying(2));
  Steps(world, 0.3f);
  EXPECT_FALSE(device.IsPlaying(2));
  Steps(world, 10.0f);
  EXPECT_TRUE(device.IsPlaying(3)) << "a loop plays until stopped";
  device.Stop(3);
  EXPECT_FALSE(device.IsPlaying(3));
}

TEST(AppOpenAlAudioDevice, MissingClipWarnsOnceAndPlaysNothing) {
  engine::Engine world;
  OpenAlAudioDevice device(kClips, /*openDevice=*/false);
  // The capture starts before the first use of the missing name, because the one-shot, Play and
  // ClipLength share a single warning.
  engine::LogCapture log;
  device.PlayOneShot("GoldenBaby", 1, 1, 0);
  device.Play("GoldenBaby", false, 1, 1, 4);
  EXPECT_EQ(device.ClipLength("GoldenBaby"), 0.0f);
  EXPECT_FALSE(device.IsPlaying(4));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'GoldenBaby'"));
  device.Play("", false, 1, 1, 5);  // no clip at all is the caller's business (AudioSource warns)
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}
