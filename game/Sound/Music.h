#pragma once
// The level's music and its mute: the settings button (`_settingsButton`, when the scene names
// one) bound to OnMusicSettingButtonClicked mutes the music and unmutes it where it has got to;
// the choice is the player's setting, kept in the save, and holds from the next start on. While
// muted the button's image shows grey. Needs the music's audio source.

#include "engine/Core/Color.h"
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

  /// Mutes playing music, unmutes muted music (starting it if it has stopped), and starts music
  /// that neither plays nor is muted. A change of the mute is saved at once.
  void OnMusicSettingButtonClicked();
  bool IsMuted() const { return _muted; }

 protected:
  void Awake() override;

 private:
  void Apply();

  engine::Ref<engine::AudioSource> _audioSource;  ///< The music source.
  engine::Ref<engine::Button> _settingsButton;    ///< The HUD's settings button; optional.

  bool _muted = false;
  float _volume = 1;                                    // the source's own volume, restored on unmute
  engine::Color _buttonColor = engine::Color::White();  // the button image's own colour
  engine::ScopedConnection _buttonConnection;
};

}  // namespace game
