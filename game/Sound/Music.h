#pragma once
// The level's music: started by the settings button bound to OnMusicSettingButtonClicked (the
// scene's `_settingsButton`, when it names one). Needs the music's audio source.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class AudioSource;
class Button;
}  // namespace engine

namespace game {

class Music : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Starts the music source.
  void OnMusicSettingButtonClicked();

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::AudioSource> _audioSource;  ///< The music source.
  engine::Ref<engine::Button> _settingsButton;    ///< The HUD's settings button; optional.
  engine::ScopedConnection _buttonConnection;
};

}  // namespace game
