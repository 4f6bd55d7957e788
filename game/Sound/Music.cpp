/*
 * Starts the music source when the settings button is clicked.
 */
#include "game/Sound/Music.h"

#include "engine/Content/FieldReader.h"
#include "engine/Services/AudioSource.h"
#include "engine/Ui/Button.h"
#include "game/Sound/Sounds.h"

namespace game {

void Music::Load(engine::FieldReader& r) {
  r.Field("_audioSource", _audioSource);
  r.Field("_settingsButton", _settingsButton);
}

void Music::Awake() {
  if (auto* button = _settingsButton.Get())
    _buttonConnection = button->OnClick.Subscribe(this, [this] { OnMusicSettingButtonClicked(); });
}

// This overload ignores a null source and does not use the Sounds instance, so music plays without
// a Sounds component.
void Music::OnMusicSettingButtonClicked() { Sounds::Play(_audioSource.Get()); }

}  // namespace game
