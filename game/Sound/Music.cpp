#include "game/Sound/Music.h"

#include "engine/Content/FieldReader.h"
#include "engine/Services/AudioSource.h"
#include "game/Sound/Sounds.h"

namespace game {

void Music::Load(engine::FieldReader& r) { r.Field("_audioSource", _audioSource); }

void Music::OnMusicSettingButtonClicked() { Sounds::Play(_audioSource.Get()); }

}  // namespace game
