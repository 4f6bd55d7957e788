/*
 * Plays one-shot clips through a single audio source, found by way of a per-engine slot that holds
 * the current Sounds. Awake fills the slot and OnDestroy empties it; the static Play calls look
 * the instance up and go on to PlayRow or PlayClip. Without an instance or a source they do
 * nothing, so callers need no check of their own.
 */
#include "game/Sound/Sounds.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Services/AudioSource.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {
// Per engine: the instance the static calls reach.
struct SoundsInstance {
  engine::Ref<Sounds> instance;
};
}  // namespace

Sounds* Sounds::Instance() {
  const SoundsInstance* slot = FindGameService<SoundsInstance>();
  return slot ? slot->instance.Get() : nullptr;
}

Sounds* Sounds::Of(const engine::Component& from) {
  const SoundsInstance* slot = FindGameService<SoundsInstance>(from.World());
  return slot ? slot->instance.Get() : nullptr;
}

void SoundsData::Load(engine::FieldReader& r) {
  r.Field("Type", Type);
  r.Field("Clip", Clip);
  r.Field("Volume", Volume, engine::Limit::Range(0, 1));
}

void Sounds::Load(engine::FieldReader& r) {
  r.Field("_data", _data);
  r.Field("_audioSource", _audioSource);
}

void Sounds::Awake() {
  // A later Sounds replaces an earlier one here. The slot is filled even when the source is
  // missing; PlayClip then returns early.
  GameService<SoundsInstance>(World()).instance = this;
  if (!_audioSource)
    engine::Log::Error("Sounds on '" + GetGameObject().GetName() + "' has no _audioSource; no sound will play");
}

void Sounds::OnDestroy() {
  // Only the instance still in the slot clears it, so destroying an older Sounds does not silence
  // a newer one that took its place.
  if (SoundsInstance* slot = FindGameService<SoundsInstance>(World()); slot && slot->instance.Get() == this)
    slot->instance.Reset();
}

void Sounds::Play(SoundType type, float pitch) {
  if (Sounds* sounds = Instance()) sounds->PlayRow(type, pitch);
}

void Sounds::Play(const engine::Component& from, SoundType type, float pitch) {
  if (Sounds* sounds = Of(from)) sounds->PlayRow(type, pitch);
}

void Sounds::Play(const std::string& clip, float pitch, float volume) {
  if (Sounds* sounds = Instance()) sounds->PlayClip(clip, pitch, volume);
}

void Sounds::PlayRow(SoundType type, float pitch) {
  for (const SoundsData& row : _data) {
    if (row.Type != type) continue;
    if (!row.Clip.empty()) PlayClip(row.Clip, pitch, row.Volume);
    // The first row of the type ends the search, even when its clip is empty.
    return;
  }
}

void Sounds::PlayClip(const std::string& clip, float pitch, float volume) {
  if (!_audioSource) return;
  // The pitch belongs to the shared source, so it is set anew before each clip; otherwise the last
  // caller's pitch would carry over.
  _audioSource->SetPitch(pitch);
  _audioSource->PlayOneShot(clip, volume);
}

void Sounds::Play(engine::AudioSource* audioSource) {
  if (audioSource) audioSource->Play();
}

void Sounds::Stop(engine::AudioSource* audioSource) {
  if (audioSource) audioSource->Stop();
}

}  // namespace game
