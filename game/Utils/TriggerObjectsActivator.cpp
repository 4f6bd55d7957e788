/*
 * Activates a list of objects while the player is inside the trigger and deactivates them when it
 * leaves. The stay event repeats, so _isActive limits the switching to once per visit.
 */
#include "game/Utils/TriggerObjectsActivator.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Physics/Collider.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Units/Player.h"

namespace game {

void TriggerObjectsActivator::Load(engine::FieldReader& r) {
  r.Field("_playerRef", _playerRef);
  r.Field("_gameObjects", _gameObjects);
}

bool TriggerObjectsActivator::IsPlayer(const engine::Collider& other) const {
  Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  // Compares game objects, so a collider on a child object of the player does not count.
  return player && &other.GetGameObject() == &player->GetGameObject();
}

void TriggerObjectsActivator::SetAll(bool active) {
  // Entries without an object are skipped.
  for (const auto& o : _gameObjects)
    if (engine::GameObject* go = o.Get()) go->SetActive(active);
}

void TriggerObjectsActivator::OnTriggerStay(engine::Collider& other) {
  // The flag is tested first, which spares the player lookup on repeated stays.
  if (_isActive || !IsPlayer(other)) return;
  SetAll(true);
  _isActive = true;
}

void TriggerObjectsActivator::OnTriggerExit(engine::Collider& other) {
  if (!_isActive || !IsPlayer(other)) return;
  SetAll(false);
  _isActive = false;
}

}  // namespace game
