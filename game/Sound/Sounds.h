#pragma once
// The level's sound effects: one-shot clips by SoundType on one shared audio source, at a pitch
// the caller raises step by step during a run of coins. One per level scene; a component plays
// through the one created last in its own world (Play(*this, …)), the other static calls through
// the current engine's; they do nothing while there is none.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "game/Sound/SoundsData.h"

namespace engine {
class AudioSource;
}

namespace game {

class Sounds : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Plays the first row of `type` that has a clip, at its volume; nothing without one.
  static void Play(SoundType type, float pitch = 1.0f);
  /// As above, on the Sounds of `from`'s world.
  static void Play(const engine::Component& from, SoundType type, float pitch = 1.0f);
  /// Sets the shared source's pitch (it stays until the next play) and plays `clip` once.
  static void Play(const std::string& clip, float pitch = 1.0f, float volume = 1.0f);
  static void Play(engine::AudioSource* audioSource);
  static void Stop(engine::AudioSource* audioSource);

  /// The current engine's instance (the one awoken last), or null.
  static Sounds* Instance();
  /// The instance of `from`'s world, or null.
  static Sounds* Of(const engine::Component& from);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayRow(SoundType type, float pitch);
  void PlayClip(const std::string& clip, float pitch, float volume);

  std::vector<SoundsData> _data;                  ///< The sound table, first match wins.
  engine::Ref<engine::AudioSource> _audioSource;  ///< The source every one-shot plays on.
};

}  // namespace game
