/*
 * Plays named clips through OpenAL, or keeps time for them when no device is open. Calls that name
 * a clip go through Impl::Find, which loads the file on first use and remembers the result, good
 * or bad. Main voices sit in a map by source id and get an OpenAL source when first needed, while
 * one-shots reuse a pool of sources. OpenAL objects must go in order, sources before the buffers
 * they hold and the context before its device, and Impl's destructor keeps to that.
 */
#include "app/OpenAlAudioDevice.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "app/WavFile.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace app {

namespace {
constexpr std::size_t kOneShotVoices = 32;  // one-shots at once; the oldest is cut beyond that

double Now() { return engine::Engine::TryCurrent() ? engine::Time::UnscaledTime() : 0.0; }
// OpenAL wants a pitch above zero.
float AlPitch(float pitch) { return std::max(pitch, 0.01f); }
float AlGain(float volume) { return std::max(volume, 0.0f); }
}  // namespace

struct OpenAlAudioDevice::Impl {
  // `ok` says the file was read and `seconds` is known; a `buffer` of 0 says there is nothing to
  // hear. A silent run has clips with `ok` set and no buffer.
  struct Clip {
    bool ok = false;
    ALuint buffer = 0;
    float seconds = 0;
  };
  struct Voice {
    ALuint source = 0;
    // Silent runs: when the main clip would end, and whether it loops.
    double endsAt = 0;
    bool loop = false;
  };

  std::filesystem::path folder;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Mutable because const calls such as ClipLength may load a clip. Entries are never erased and a
  // map does not move them, so the references Find returns stay valid.
  mutable std::map<std::string, Clip, std::less<>> clips;
  std::map<std::uint64_t, Voice> voices;
  std::vector<ALuint> oneShots;
  std::size_t nextSteal = 0;
  bool warnedVoices = false;

  bool Silent() const { return context == nullptr; }

  const Clip& Find(std::string_view name) const {
    auto it = clips.find(name);
    if (it != clips.end()) return it->second;
    // The entry is made before loading, so a failed clip is remembered too: its file is not tried
    // again and the warning comes once.
    Clip& clip = clips[std::string(name)];
    std::filesystem::path path = folder / std::string(name);
    // A dot in the last part of the name counts as an extension: "step.2" is looked up as it
    // stands, without ".wav".
    if (!path.has_extension()) path += ".wav";
    std::string error;
    std::optional<WavData> wav = LoadWav(path, error);
    if (!wav) {
      engine::Log::Warning("sound: clip '" + std::string(name) + "' cannot be played (" + path.string() + ": " + error +
                           "); it stays silent");
      return clip;
    }
    clip.ok = true;
    clip.seconds = wav->Seconds();
    if (!Silent()) {
      const ALenum format = wav->channels == 1 ? (wav->bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                               : (wav->bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
      alGenBuffers(1, &clip.buffer);
      alBufferData(clip.buffer, format, wav->bytes.data(), static_cast<ALsizei>(wav->bytes.size()), wav->sampleRate);
      if (alGetError() != AL_NO_ERROR) {
        engine::Log::Warning("sound: clip '" + std::string(name) +
                             "' was refused by the sound device; it stays silent");
        alDeleteBuffers(1, &clip.buffer);
        // The clip keeps `ok` and its length; the zero buffer tells callers not to start it.
        clip.buffer = 0;
      }
    }
    return clip;
  }

  ALuint NewSource() {
    // Clears an error left by an earlier call, so the check below speaks for alGenSources alone.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
      if (!warnedVoices) engine::Log::Warning("sound: the sound device has no free voice; some sounds are dropped");
      warnedVoices = true;
      return 0;
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // the game's sounds are not placed in space
    alSource3f(s, AL_POSITION, 0, 0, 0);
    return s;
  }

  // Prefers a voice that is not playing, then a new one while the pool is below its limit, and
  // last cuts one that is still playing. Returns 0 only when the pool is empty and no source could
  // be made.
  ALuint FreeOneShotVoice() {
    for (ALuint s : oneShots) {
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) return s;
    }
    if (oneShots.size() < kOneShotVoices)
      if (ALuint s = NewSource()) return oneShots.emplace_back(s);
    if (oneShots.empty()) return 0;
    // Voices are cut in turn: with 32 playing, successive cuts take index 0, 1 and so on up to 31,
    // then 0 again.
    ALuint s = oneShots[nextSteal++ % oneShots.size()];
    alSourceStop(s);
    return s;
  }

  static void Start(ALuint source, const Clip& clip, bool loop, float volume, float pitch) {
    // OpenAL refuses to change the buffer of a playing source, so the stop has to come first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip.buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, AlGain(volume));
    alSourcef(source, AL_PITCH, AlPitch(pitch));
    alSourcePlay(source);
  }

  void Release(Voice& v) {
    if (v.source) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    v.source = 0;
  }

  ~Impl() {
    for (auto& [id, v] : voices) Release(v);
    if (!oneShots.empty()) {
      for (ALuint s : oneShots) alSourceStop(s);
      alDeleteSources(static_cast<ALsizei>(oneShots.size()), oneShots.data());
    }
    // OpenAL does not delete a buffer that a source still holds, so this waits until both kinds of
    // source are gone.
    for (auto& [name, clip] : clips)
      if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

OpenAlAudioDevice::OpenAlAudioDevice(std::filesystem::path clipFolder, bool openDevice)
    : _impl(std::make_unique<Impl>()) {
  _impl->folder = std::move(clipFolder);
  if (!openDevice) return;
  _impl->device = alcOpenDevice(nullptr);
  if (_impl->device) {
    _impl->context = alcCreateContext(_impl->device, nullptr);
    if (_impl->context && alcMakeContextCurrent(_impl->context) == ALC_TRUE) return;
    if (_impl->context) alcDestroyContext(_impl->context);
    // Silent() tests the context alone, so a device that opened without a usable context is closed
    // and counts as none.
    _impl->context = nullptr;
    alcCloseDevice(_impl->device);
    _impl->device = nullptr;
  }
  engine::Log::Info("sound: no sound device; the game runs silent");
}

OpenAlAudioDevice::~OpenAlAudioDevice() = default;

bool OpenAlAudioDevice::IsSilent() const { return _impl->Silent(); }

// One-shots are not tied to their source id, so Stop and SetParameters do not reach them.
void OpenAlAudioDevice::PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t) {
  if (clip.empty()) return;
  const Impl::Clip& c = _impl->Find(clip);
  if (!c.ok || !c.buffer || _impl->Silent()) return;
  if (ALuint s = _impl->FreeOneShotVoice()) Impl::Start(s, c, false, volume, pitch);
}

void OpenAlAudioDevice::Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) {
  Impl::Voice& v = _impl->voices[sourceId];
  if (v.source) alSourceStop(v.source);
  // Cleared before the early returns, so an empty or unreadable clip does not inherit the previous
  // clip's end time.
  v.loop = false;
  v.endsAt = 0;
  if (clip.empty()) return;
  const Impl::Clip& c = _impl->Find(clip);
  if (!c.ok) return;
  v.loop = loop;
  // A 3-second clip at pitch 2 ends after 1.5 seconds. A pitch of zero or less would never reach
  // the end, hence the far-off time.
  v.endsAt = Now() + (pitch > 0 ? c.seconds / pitch : 1e300);
  if (_impl->Silent() || !c.buffer) return;
  if (!v.source) v.source = _impl->NewSource();
  if (v.source) Impl::Start(v.source, c, loop, volume, pitch);
}

void OpenAlAudioDevice::Stop(std::uint64_t sourceId) {
  auto it = _impl->voices.find(sourceId);
  if (it == _impl->voices.end()) return;
  _impl->Release(it->second);  // frees the voice for others; the next Play makes a new one
  _impl->voices.erase(it);
}

void OpenAlAudioDevice::SetParameters(std::uint64_t sourceId, float volume, float pitch) {
  auto it = _impl->voices.find(sourceId);
  if (it == _impl->voices.end() || !it->second.source) return;
  alSourcef(it->second.source, AL_GAIN, AlGain(volume));
  alSourcef(it->second.source, AL_PITCH, AlPitch(pitch));
}

bool OpenAlAudioDevice::IsPlaying(std::uint64_t sourceId) const {
  auto it = _impl->voices.find(sourceId);
  if (it == _impl->voices.end()) return false;
  const Impl::Voice& v = it->second;
  // Without a source the clock answers. An end time of 0 means that nothing was started.
  if (!v.source) return v.endsAt > 0 && (v.loop || Now() < v.endsAt);
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Loads the clip if it was not used before; an empty name or an unreadable file gives 0.
float OpenAlAudioDevice::ClipLength(std::string_view clip) const {
  if (clip.empty()) return 0;
  return _impl->Find(clip).seconds;
}

}  // namespace app
