#pragma once
// The player's volumes over the game's sound device: the music (any clip named "music…") at the
// music volume, every other sound at the sound volume, and all of it ducked while the game is
// paused. It passes every call on to the real device with the volume scaled, and keeps what each
// main voice asked for, so a change of volume or duck reaches the voices already playing.
// (One-shots already sounding keep the volume they started with; they last a second or so.)

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Services/Audio.h"

namespace app {

class AudioMixer : public engine::IAudioDevice {
 public:
  explicit AudioMixer(std::shared_ptr<engine::IAudioDevice> device) : _device(std::move(device)) {}

  /// Each 0..1.
  void SetVolumes(float music, float sound);
  /// While ducked everything plays at kDuck of its volume.
  void SetDucked(bool ducked);
  static constexpr float kDuck = 0.3f;

  void PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) override;
  void Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) override;
  void Stop(std::uint64_t sourceId) override;
  void SetParameters(std::uint64_t sourceId, float volume, float pitch) override;
  bool IsPlaying(std::uint64_t sourceId) const override { return _device->IsPlaying(sourceId); }
  float ClipLength(std::string_view clip) const override { return _device->ClipLength(clip); }
  void SetClipFolder(const std::filesystem::path& folder) override { _device->SetClipFolder(folder); }

  /// The factor a clip plays at now (its kind's volume, ducked or not).
  float Gain(std::string_view clip) const;

 private:
  struct Voice {
    std::string clip;
    float volume = 1, pitch = 1;
  };
  void Reapply();

  std::shared_ptr<engine::IAudioDevice> _device;
  std::unordered_map<std::uint64_t, Voice> _voices;  // main voices, by source id
  float _music = 1, _sound = 1;
  bool _ducked = false;
};

}  // namespace app
