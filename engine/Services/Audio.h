#pragma once
// The sound device the game plays clips on. A clip is a name the device resolves (a sound file
// of the content); a source id names the voice a clip plays on, so Stop and the parameters reach
// it (AudioSource uses its instance id; 0 is a voice of its own for each one-shot).
// `AudioDevice::Get()` gives the current engine's device; headless a RecordingAudioDevice.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  /// Plays `clip` once on top of whatever `sourceId` plays; it cannot be stopped alone.
  virtual void PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) = 0;
  /// Starts `clip` as the source's main clip, replacing the one playing there.
  virtual void Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) = 0;
  /// Stops the source's main clip (one-shots run out).
  virtual void Stop(std::uint64_t sourceId) = 0;
  /// Changes volume and pitch of the source's main clip while it plays.
  virtual void SetParameters(std::uint64_t sourceId, float volume, float pitch) = 0;
  /// Whether the source's main clip still plays (looping, or not yet at its end).
  virtual bool IsPlaying(std::uint64_t sourceId) const = 0;
  /// Length of the clip in seconds at pitch 1; 0 for a clip the device does not know.
  virtual float ClipLength(std::string_view clip) const = 0;
  /// Where the content's sound files are (<folder>/<clip>.wav); the content loader tells the
  /// engine's device when it installs the content. A device that was given its folder when it was
  /// made keeps that one (the default does nothing).
  virtual void SetClipFolder(const std::filesystem::path& /*folder*/) {}
};

class AudioDevice {
 public:
  /// The current engine's device; a RecordingAudioDevice is made on first use.
  static IAudioDevice& Get();
  static IAudioDevice& Of(Engine& engine);
  static void Set(std::shared_ptr<IAudioDevice> device);
};

}  // namespace engine
