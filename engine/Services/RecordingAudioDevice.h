#pragma once
// Headless sound device: plays nothing, keeps every call in order so tests can assert on it,
// and tracks main clips against the engine's real (unscaled) time: a clip of length L at pitch p
// plays for L / p seconds. Clip lengths come from a table, 1 s for a clip not in it. Given the
// content's sound folder (InstallContent gives it), a clip without a file there is reported
// once per name, as the real device reports it, and stays silent.

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/Services/Audio.h"

namespace engine {

struct AudioCall {
  enum class Kind { PlayOneShot, Play, Stop, SetParameters };
  Kind kind;
  std::string clip;  // empty for Stop and SetParameters
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::uint64_t sourceId = 0;
  double time = 0;  // unscaled engine seconds of the call
};

class RecordingAudioDevice : public IAudioDevice {
 public:
  /// Installs a fresh device in the current engine and returns it.
  static RecordingAudioDevice& Install();

  void PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) override;
  void Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) override;
  void Stop(std::uint64_t sourceId) override;
  void SetParameters(std::uint64_t sourceId, float volume, float pitch) override;
  bool IsPlaying(std::uint64_t sourceId) const override;
  float ClipLength(std::string_view clip) const override;

  void SetClipLength(std::string clip, float seconds) { _lengths[std::move(clip)] = seconds; }
  void SetDefaultClipLength(float seconds) { _defaultLength = seconds; }
  /// Where clips are sound files (<folder>/<clip>.wav); empty (the default) checks nothing.
  void SetClipFolder(const std::filesystem::path& folder) override { _clipFolder = folder; }

  const std::vector<AudioCall>& Calls() const { return _calls; }
  /// The calls of one kind, in order.
  std::vector<AudioCall> CallsOf(AudioCall::Kind kind) const;
  void Clear() { _calls.clear(); }

 private:
  struct Voice {
    bool loop = false;
    double endsAt = 0;  // unscaled seconds
  };
  void CheckClip(std::string_view clip);

  std::vector<AudioCall> _calls;
  std::filesystem::path _clipFolder;
  std::set<std::string, std::less<>> _checkedClips;  // each clip name is looked for once
  std::map<std::string, float, std::less<>> _lengths;
  float _defaultLength = 1.0f;
  std::map<std::uint64_t, Voice> _voices;
};

}  // namespace engine
