/*
 * Turns two saved progress levels into the player's movement speed, follow speed and capacity.
 * Awake subscribes to the events, Start applies the values after one frame, and later a matching
 * progress name applies them again. Both paths end in OnUpgraded, which reads the save afresh, so
 * repeating it is harmless to the result.
 */
#include "game/Units/Player.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Units/Leader.h"
#include "game/Units/RigidMovements.h"

namespace game {

namespace {
// The entry for a progress level: beyond the list the last, below 0 the first.
template <class T>
T AtLevel(const std::vector<T>& values, int level) {
  // Needs a non-empty list, because an empty one would give clamp an upper bound of -1. With three
  // entries, level 5 picks index 2 and level -1 picks index 0.
  const int last = static_cast<int>(values.size()) - 1;
  return values[static_cast<std::size_t>(std::clamp(level, 0, last))];
}
}  // namespace

void Player::Load(engine::FieldReader& r) {
  r.Field("_playerLevelUp", _playerLevelUp);
  r.Field("_levelUpEffect", _levelUpEffect);
  r.Field("_leader", _leader);
  r.Field("_rigidMovements", _rigidMovements);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_speedMod", _speedMod, engine::Limit::Above(0));
  r.Field("_capacityProgress", _capacityProgress);
  r.Field("_speedProgress", _speedProgress);
  r.Field("_capacities", _capacities, engine::Limit::AtLeast(1));
  r.Field("_speeds", _speeds, engine::Limit::Above(0));
}

void Player::Awake() {
  if (_playerLevelUp) _levelUpConnection = _playerLevelUp->Subscribe(this, &Player::OnLevelUp);
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &Player::OnProgress);
}

void Player::Start() { StartCoroutine(ApplyAfterFirstFrameRoutine()); }

// One frame late, so every component of the level (the save's level record above all) is ready.
engine::Routine Player::ApplyAfterFirstFrameRoutine() {
  co_await engine::NextFrame();
  OnUpgraded();
}

void Player::OnLevelUp() {
  if (_levelUpEffect) _levelUpEffect->Play();
}

void Player::OnProgress(const std::string& name) {
  if (name == _capacityProgress || name == _speedProgress) OnUpgraded();
}

void Player::OnUpgraded() {
  SaveFile& save = SaveFile::Of(*this);
  // Must precede the AtLevel calls; with either list empty, neither speed nor capacity is changed.
  if (_speeds.empty() || _capacities.empty()) {
    engine::Log::Error(GetGameObject().GetName() + ": Player needs at least one entry in _speeds and _capacities");
    return;
  }
  const float speed = AtLevel(_speeds, save.GetProgress(_speedProgress));
  if (_rigidMovements) _rigidMovements->SetSpeed(speed);
  if (_leader) {
    _leader->SetCapacity(AtLevel(_capacities, save.GetProgress(_capacityProgress)));
    // Followers get a scaled speed: a movement speed of 150 with the factor 0.02 gives 3.
    _leader->SetSpeed(speed * _speedMod);
  }
}

}  // namespace game
