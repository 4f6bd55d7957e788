#pragma once
// The level's music: started by the settings button bound to OnMusicSettingButtonClicked.
// Needs the music's audio source.

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class AudioSource;
}

namespace game {

class Music : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Starts the music source.
  void OnMusicSettingButtonClicked();

 private:
  engine::Ref<engine::AudioSource> _audioSource;  ///< The music source.
};

}  // namespace game
