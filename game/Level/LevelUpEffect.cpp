/*
 * Answers each level-up broadcast with a burst and a sound. Awake subscribes once, and OnLevelUp
 * then looks the player up afresh each time, so the burst follows whichever player is registered
 * at that moment.
 */
#include "game/Level/LevelUpEffect.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Sound/Sounds.h"
#include "game/Units/Player.h"

namespace game {

void LevelUpEffect::Load(engine::FieldReader& r) {
  r.Field("_playerRef", _playerRef);
  r.Field("_levelUpEvent", _levelUpEvent);
  r.Field("_particle", _particle);
}

void LevelUpEffect::Awake() {
  if (_levelUpEvent)
    _levelUpConnection = _levelUpEvent->Subscribe(this, &LevelUpEffect::OnLevelUp);
  else
    engine::Log::Error(GetGameObject().GetName() + ": LevelUpEffect has no _levelUpEvent");
}

void LevelUpEffect::OnLevelUp() {
  // Only the burst depends on this reference. When it is empty, the sound below still plays.
  if (auto* particle = _particle.Get()) {
    Player* player = _playerRef ? _playerRef->Instance() : nullptr;
    if (player)
      particle->PlayAt(player->GetTransform().Position());
    else
      particle->Play();  // no player registered: the burst plays where it stands
  }
  // Outside the particle test on purpose of order: one sound per broadcast, burst or not.
  Sounds::Play(*this, SoundType::LevelUp, 1.0f);
}

}  // namespace game
