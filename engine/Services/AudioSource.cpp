/*
 * Forwards a component's clip, volume and pitch to the audio device of its own world, with the
 * instance id as the voice. It keeps no playing state: IsPlaying asks the device each time, and
 * the setters and OnDisable act on the answer.
 */
#include "engine/Services/AudioSource.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Services/Audio.h"

namespace engine {

void AudioSource::Load(FieldReader& r) {
  r.Field("_clip", _clip);
  r.Field("_volume", _volume, Limit::Range(0, 1));
  r.Field("_pitch", _pitch);
  r.Field("_loop", _loop);
  r.Field("_playOnAwake", _playOnAwake);
}

void AudioSource::OnEnable() {
  if (_playOnAwake && !_clip.empty()) Play();
}

void AudioSource::OnDisable() {
  // The check keeps a source with nothing playing from sending a needless Stop.
  if (IsPlaying()) AudioDevice::Of(World()).Stop(GetInstanceID());
}

void AudioSource::Play() {
  if (_clip.empty()) {
    Log::Warning("AudioSource on '" + GetGameObject().GetName() + "': Play() with no clip set; nothing plays");
    return;
  }
  AudioDevice::Of(World()).Play(_clip, _loop, _volume, _pitch, GetInstanceID());
}

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
  if (clip.empty()) {
    Log::Warning("AudioSource on '" + GetGameObject().GetName() + "': PlayOneShot() with no clip; nothing plays");
    return;
  }
  // The product is clamped, not the scale: volume 0.4 with scale 2 plays at 0.8, volume 0.8 with
  // scale 2 at 1.
  AudioDevice::Of(World()).PlayOneShot(clip, std::clamp(_volume * volumeScale, 0.0f, 1.0f), _pitch, GetInstanceID());
}

void AudioSource::Stop() { AudioDevice::Of(World()).Stop(GetInstanceID()); }

bool AudioSource::IsPlaying() const { return AudioDevice::Of(World()).IsPlaying(GetInstanceID()); }

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  // When nothing plays, the stored value is enough, as the next Play passes it on.
  if (IsPlaying()) AudioDevice::Of(World()).SetParameters(GetInstanceID(), _volume, _pitch);
}

void AudioSource::SetPitch(float pitch) {
  _pitch = pitch;
  if (IsPlaying()) AudioDevice::Of(World()).SetParameters(GetInstanceID(), _volume, _pitch);
}

}  // namespace engine
