#include "game/Sound/Music.h"

#include "engine/Content/FieldReader.h"
#include "engine/Services/AudioSource.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Image.h"
#include "game/Save/SaveFile.h"
#include "game/Sound/Sounds.h"

namespace game {

namespace {
const engine::Color kMutedButton(0.55f, 0.55f, 0.6f, 1.0f);  // the settings button while the music is muted
}  // namespace

void Music::Load(engine::FieldReader& r) {
  r.Field("_audioSource", _audioSource);
  r.Field("_settingsButton", _settingsButton);
}

void Music::Awake() {
  if (auto* source = _audioSource.Get()) _volume = source->Volume();
  if (auto* button = _settingsButton.Get()) {
    if (auto* image = button->GetComponent<engine::Image>()) _buttonColor = image->GetColor();
    _buttonConnection = button->OnClick.Subscribe(this, [this] { OnMusicSettingButtonClicked(); });
  }
  _muted = SaveFile::Of(*this).musicMuted;
  Apply();
}

void Music::OnMusicSettingButtonClicked() {
  engine::AudioSource* source = _audioSource.Get();
  if (!_muted && source && !source->IsPlaying()) {
    Sounds::Play(source);
    return;
  }
  _muted = !_muted;
  SaveFile& save = SaveFile::Of(*this);
  save.musicMuted = _muted;
  save.SaveToDefaultPath();
  Apply();
  // Unmuted music goes on from where it got to; only music that has stopped starts again.
  if (!_muted && source && !source->IsPlaying()) Sounds::Play(source);
}

// A muted source keeps playing at no volume, so unmuting does not restart the track.
void Music::Apply() {
  if (auto* source = _audioSource.Get()) source->SetVolume(_muted ? 0.0f : _volume);
  if (auto* button = _settingsButton.Get())
    if (auto* image = button->GetComponent<engine::Image>()) image->SetColor(_muted ? kMutedButton : _buttonColor);
}

}  // namespace game
