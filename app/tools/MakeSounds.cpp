// magicschool-make-sounds: writes the game's short sound clips (and the music loop) as WAV files,
// synthesised from a few tones and noise, so the repository needs no downloaded audio.
//   magicschool-make-sounds [FOLDER]     (default: the source tree's content/audio)
// The output is the same on every run; the files it writes are committed.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/WavFile.h"

namespace {

constexpr int kRate = 22050;       // clips
constexpr int kMusicRate = 16000;  // the loop: long, so a lower rate keeps the file small
constexpr double kPi = 3.14159265358979;

struct Noise {  // a fixed sequence, so every run writes the same bytes
  std::uint32_t state = 0x12345678u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  }
};

using Voice = std::function<float(double t)>;  // t in seconds from the clip's start

std::vector<float> Render(double seconds, int rate, const Voice& voice) {
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<double>(i) / rate);
  return out;
}

// A tone from `start` for `length` seconds: sine plus a little of its octave, with a quick attack
// and an exponential fade.
float Tone(double t, double start, double length, double hz, double decay = 8.0, double bright = 0.25) {
  const double u = t - start;
  if (u < 0 || u > length) return 0;
  const double attack = std::min(1.0, u / 0.004);
  const double release = std::min(1.0, (length - u) / 0.01);
  const double env = attack * release * std::exp(-decay * u);
  return static_cast<float>(env * (std::sin(2 * kPi * hz * u) + bright * std::sin(4 * kPi * hz * u)));
}

// A tone gliding from `hz0` to `hz1` over its length.
float Sweep(double t, double length, double hz0, double hz1, double decay) {
  if (t < 0 || t > length) return 0;
  const double k = (hz1 - hz0) / length;
  const double phase = 2 * kPi * (hz0 * t + 0.5 * k * t * t);
  const double env = std::min(1.0, t / 0.003) * std::min(1.0, (length - t) / 0.01) * std::exp(-decay * t);
  return static_cast<float>(env * std::sin(phase));
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::vector<float> Music() {
  // Eight seconds at 120 beats a minute: C, A minor, F, G, one bar each, as plucked arpeggios
  // over a soft bass. Every note has died away before the bar ends, so the loop joins cleanly.
  const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};  // from A4
  const int bass[4] = {-21, -24, -28, -26};
  return Render(8.0, kMusicRate, [&](double t) {
    const int bar = std::min(3, static_cast<int>(t / 2.0));
    const double barStart = bar * 2.0;
    float s = 0;
    for (int beat = 0; beat < 8; ++beat) {
      const double at = barStart + beat * 0.25;
      s += 0.22f * Tone(t, at, 0.24, Note(chords[bar][beat % 3] + (beat >= 4 ? 12 : 0)), 9.0, 0.15);
    }
    s += 0.30f * Tone(t, barStart, 1.0, Note(bass[bar]), 2.5, 0.1);
    s += 0.30f * Tone(t, barStart + 1.0, 0.98, Note(bass[bar]), 2.5, 0.1);
    return s;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : MAGICSCHOOL_CONTENT_DIR "/audio";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  Noise noise;

  struct Clip {
    const char* name;
    int rate;
    std::vector<float> samples;
  };
  std::vector<Clip> clips;
  auto add = [&](const char* name, double seconds, const Voice& v) {
    clips.push_back({name, kRate, Render(seconds, kRate, v)});
  };

  add("coin", 0.22, [](double t) { return 0.5f * (Tone(t, 0, 0.07, 988, 20) + Tone(t, 0.06, 0.16, 1319, 14)); });
  add("take", 0.14, [](double t) { return 0.5f * Sweep(t, 0.14, 600, 1300, 12); });
  add("drop", 0.18, [&](double t) {
    return 0.6f * Sweep(t, 0.18, 320, 110, 18) + 0.1f * noise.Next() * static_cast<float>(std::exp(-40 * t));
  });
  add("purchase", 0.45, [](double t) {
    const double hz[4] = {523.25, 659.25, 783.99, 1046.5};
    float s = 0;
    for (int i = 0; i < 4; ++i) s += Tone(t, i * 0.07, 0.45 - i * 0.07, hz[i], 7, 0.4);
    return 0.3f * s;
  });
  add("pop", 0.09, [](double t) { return 0.6f * Sweep(t, 0.09, 420, 950, 30); });
  add("step", 0.07, [&](double t) {
    return 0.35f * noise.Next() * static_cast<float>(std::exp(-70 * t)) + 0.25f * Sweep(t, 0.07, 140, 90, 50);
  });
  add("levelup", 0.95, [](double t) {
    const int steps[5] = {-9, -5, -2, 3, 7};
    float s = 0;
    for (int i = 0; i < 5; ++i) s += Tone(t, i * 0.08, 0.3, Note(steps[i] + 12), 10, 0.3);
    for (int n : {3, 7, 10}) s += 0.6f * Tone(t, 0.4, 0.55, Note(n + 12), 4, 0.2);
    return 0.25f * s;
  });
  {
    // Noise through a low-pass whose corner rises and falls: air rushing past.
    float low = 0;
    add("whoosh", 0.5, [&](double t) {
      const double shape = std::sin(kPi * t / 0.5);
      const float a = static_cast<float>(0.02 + 0.25 * shape * shape);
      low += a * (noise.Next() - low);
      return static_cast<float>(0.95 * shape) * low;
    });
  }
  add("click", 0.03, [](double t) { return 0.9f * Tone(t, 0, 0.03, 2800, 160, 0.0); });
  add("fail", 0.45, [](double t) { return 0.35f * (Tone(t, 0, 0.2, 392, 6, 0.6) + Tone(t, 0.18, 0.27, 311, 6, 0.6)); });
  clips.push_back({"music", kMusicRate, Music()});

  for (const Clip& c : clips) {
    std::string error;
    const std::filesystem::path file = folder / (std::string(c.name) + ".wav");
    if (!app::SaveWav(file, c.samples, c.rate, error)) {
      std::fprintf(stderr, "magicschool-make-sounds: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s (%.2f s)\n", file.string().c_str(), static_cast<double>(c.samples.size()) / c.rate);
  }
  return 0;
}
