/*
 * Looks up the engine's audio device among its services and implements the recording device used
 * when none was set. The recording device makes no sound: it appends each command to `_calls` with
 * a time stamp. Play also stores a voice per source id with a computed end time, and IsPlaying
 * compares that with the unscaled clock, so no per-frame update is needed.
 */
#include "engine/Services/Audio.h"

#include <algorithm>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Services/RecordingAudioDevice.h"

namespace engine {

IAudioDevice& AudioDevice::Get() { return Of(Engine::Current()); }

IAudioDevice& AudioDevice::Of(Engine& engine) {
  return engine.Services().GetOr<IAudioDevice>(
      []() -> std::shared_ptr<IAudioDevice> { return std::make_shared<RecordingAudioDevice>(); });
}

void AudioDevice::Set(std::shared_ptr<IAudioDevice> device) {
  Engine::Current().Services().Set<IAudioDevice>(std::move(device));
}

RecordingAudioDevice& RecordingAudioDevice::Install() {
  auto made = std::make_shared<RecordingAudioDevice>();
  // Taken before the move, which leaves `made` empty.
  RecordingAudioDevice& ref = *made;
  AudioDevice::Set(std::move(made));
  return ref;
}

namespace {
// Without a current engine the time is 0, so the device can still record calls.
double Now() { return Engine::TryCurrent() ? Time::UnscaledTime() : 0.0; }
}  // namespace

void RecordingAudioDevice::CheckClip(std::string_view clip) {
  // The insert comes last, so a name is marked as checked only once a folder is known, and each
  // name is warned about at most once.
  if (_clipFolder.empty() || clip.empty() || !_checkedClips.insert(std::string(clip)).second) return;
  std::filesystem::path path = _clipFolder / std::string(clip);
  // "step" becomes "step.wav", while "step.ogg" is looked up as it is.
  if (!path.has_extension()) path += ".wav";
  // The error_code overload reports a file system error as a missing file instead of throwing.
  if (std::error_code ec; !std::filesystem::is_regular_file(path, ec))
    Log::Warning("sound: clip '" + std::string(clip) + "' cannot be played (" + path.string() +
                 ": file not found); it stays silent");
}

// Leaves `_voices` alone, so a one-shot neither replaces the main clip nor affects IsPlaying.
void RecordingAudioDevice::PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) {
  CheckClip(clip);
  _calls.push_back({AudioCall::Kind::PlayOneShot, std::string(clip), volume, pitch, false, sourceId, Now()});
}

void RecordingAudioDevice::Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) {
  CheckClip(clip);
  double now = Now();
  _calls.push_back({AudioCall::Kind::Play, std::string(clip), volume, pitch, loop, sourceId, now});
  // A pitch at or below zero never reaches the clip's end in this model; only Stop ends it.
  double length = pitch > 0 ? ClipLength(clip) / pitch : 1e300;
  // Replaces the source's earlier voice. A 3-second clip at pitch 1.5 started at time 10 ends at
  // 12.
  _voices[sourceId] = {loop, now + length};
}

void RecordingAudioDevice::Stop(std::uint64_t sourceId) {
  _calls.push_back({AudioCall::Kind::Stop, {}, 0, 0, false, sourceId, Now()});
  _voices.erase(sourceId);
}

void RecordingAudioDevice::SetParameters(std::uint64_t sourceId, float volume, float pitch) {
  _calls.push_back({AudioCall::Kind::SetParameters, {}, volume, pitch, false, sourceId, Now()});
}

// A finished voice stays in the map until Stop or the next Play, so finding an entry does not by
// itself mean it plays.
bool RecordingAudioDevice::IsPlaying(std::uint64_t sourceId) const {
  auto it = _voices.find(sourceId);
  if (it == _voices.end()) return false;
  return it->second.loop || Now() < it->second.endsAt;
}

float RecordingAudioDevice::ClipLength(std::string_view clip) const {
  if (clip.empty()) return 0;
  auto it = _lengths.find(clip);
  return it == _lengths.end() ? _defaultLength : it->second;
}

std::vector<AudioCall> RecordingAudioDevice::CallsOf(AudioCall::Kind kind) const {
  std::vector<AudioCall> out;
  std::copy_if(_calls.begin(), _calls.end(), std::back_inserter(out),
               [kind](const AudioCall& c) { return c.kind == kind; });
  return out;
}

}  // namespace engine
