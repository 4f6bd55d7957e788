/*
 * Scales each requested volume by a gain taken from the clip's name and the duck state, while
 * _voices keeps the unscaled request so Reapply can recompute it without compounding earlier
 * gains.
 */
#include "app/AudioMixer.h"

#include <algorithm>

namespace app {

namespace {
// A name shorter than five characters simply compares unequal.
bool IsMusic(std::string_view clip) { return clip.substr(0, 5) == "music"; }
}  // namespace

void AudioMixer::SetVolumes(float music, float sound) {
  _music = std::clamp(music, 0.0f, 1.0f);
  _sound = std::clamp(sound, 0.0f, 1.0f);
  Reapply();
}

void AudioMixer::SetDucked(bool ducked) {
  if (ducked == _ducked) return;
  _ducked = ducked;
  Reapply();
}

float AudioMixer::Gain(std::string_view clip) const {
  // Music at 0.5 while ducked gives 0.5 * 0.3 = 0.15.
  return (IsMusic(clip) ? _music : _sound) * (_ducked ? kDuck : 1.0f);
}

void AudioMixer::Reapply() {
  for (const auto& [id, voice] : _voices) _device->SetParameters(id, voice.volume * Gain(voice.clip), voice.pitch);
}

void AudioMixer::PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) {
  _device->PlayOneShot(clip, volume * Gain(clip), pitch, sourceId);
}

void AudioMixer::Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) {
  // Voices that have finished are forgotten now and then, so a long game's map stays small.
  if (_voices.size() > 256) std::erase_if(_voices, [this](const auto& v) { return !_device->IsPlaying(v.first); });
  // Stored after the sweep, which could otherwise drop this voice before the device has started
  // it; a reused id overwrites its old entry.
  _voices[sourceId] = Voice{std::string(clip), volume, pitch};
  _device->Play(clip, loop, volume * Gain(clip), pitch, sourceId);
}

void AudioMixer::Stop(std::uint64_t sourceId) {
  _voices.erase(sourceId);
  _device->Stop(sourceId);
}

void AudioMixer::SetParameters(std::uint64_t sourceId, float volume, float pitch) {
  auto it = _voices.find(sourceId);
  if (it == _voices.end()) {
    // Without an entry the clip's name is unknown, so the sound volume applies and nothing is
    // stored for Reapply.
    _device->SetParameters(sourceId, volume * _sound * (_ducked ? kDuck : 1.0f), pitch);
    return;
  }
  it->second.volume = volume;
  it->second.pitch = pitch;
  _device->SetParameters(sourceId, volume * Gain(it->second.clip), pitch);
}

}  // namespace app
