#pragma once
// The engine's sound device over OpenAL: clips are the content's sound files, a clip named
// "coin" being <clip folder>/coin.wav (sub-folders allowed). Each source id has one main voice
// (Play, Stop, parameters); one-shots share a pool of voices. Without a sound device the game
// runs silent: clips still have their lengths, and a main clip "plays" for its length.
// A clip that cannot be found or read is reported once, as a warning, and then plays silent.

#include <filesystem>
#include <memory>

#include "engine/Services/Audio.h"

namespace app {

class OpenAlAudioDevice : public engine::IAudioDevice {
 public:
  /// Opens the default sound device (logging when there is none); with `openDevice` false it runs
  /// silent from the start.
  explicit OpenAlAudioDevice(std::filesystem::path clipFolder, bool openDevice = true);
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  /// No sound device: nothing is heard.
  bool IsSilent() const;

  void PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) override;
  void Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) override;
  void Stop(std::uint64_t sourceId) override;
  void SetParameters(std::uint64_t sourceId, float volume, float pitch) override;
  bool IsPlaying(std::uint64_t sourceId) const override;
  float ClipLength(std::string_view clip) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace app
