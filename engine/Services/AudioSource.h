#pragma once
// A voice in the world that plays clips through the current AudioDevice, keyed by this
// component's instance id. Plays its clip when enabled with `_playOnAwake`; stops its main clip
// when disabled or destroyed. Volume and pitch apply to every later play and to the clip playing.

#include <string>

#include "engine/Core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  void Load(FieldReader& r) override;

  /// Plays `_clip` from its start (replacing the main clip); an empty clip logs a warning.
  void Play();
  /// Plays `clip` once at volume × `volumeScale`, with the current pitch, over the main clip.
  void PlayOneShot(const std::string& clip, float volumeScale = 1.0f);
  void Stop();
  /// The main clip plays (one-shots do not count).
  bool IsPlaying() const;

  const std::string& Clip() const { return _clip; }
  void SetClip(std::string clip) { _clip = std::move(clip); }
  float Volume() const { return _volume; }
  void SetVolume(float volume);  // clamped to 0..1
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string _clip;          ///< Main clip name; empty: none.
  float _volume = 1.0f;       ///< 0..1, default 1.
  float _pitch = 1.0f;        ///< Playback rate (1 normal, 2 an octave up), default 1.
  bool _loop = false;         ///< The main clip repeats until stopped.
  bool _playOnAwake = false;  ///< Play `_clip` whenever the source becomes enabled.
};

}  // namespace engine
