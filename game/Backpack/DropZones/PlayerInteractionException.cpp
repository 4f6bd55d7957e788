/*
 * Looks up the player's IConsumer once, in Start, and hands it to each listed zone that is set.
 */
#include "game/Backpack/DropZones/PlayerInteractionException.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "game/Backpack/DropZones/BaseInteractionZone.h"
#include "game/Backpack/IConsumer.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Units/Player.h"

namespace game {

void PlayerInteractionException::Load(engine::FieldReader& r) {
  r.Field("_playerRef", _playerRef);
  r.Field("_interactionZones", _interactionZones);
}

void PlayerInteractionException::Start() {
  // A missing reference, player or IConsumer component each ends in a null consumer, and the zones
  // are then left as they were.
  Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  IConsumer* consumer = player ? player->GetGameObject().GetComponent<IConsumer>() : nullptr;
  if (!consumer) return;
  for (const engine::Ref<BaseInteractionZone>& zone : _interactionZones)
    if (zone) zone->AddException(*consumer);
}

}  // namespace game
