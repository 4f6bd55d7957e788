#pragma once
// Keeps the player out of chosen zones: on the first frame adds the player's carrier to each
// zone's exceptions (nothing when the player carries no backpack).

#include <vector>

#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class BaseInteractionZone;
class PlayerRefSO;

class PlayerInteractionException : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Start() override;

 private:
  PlayerRefSO* _playerRef = nullptr;                                ///< The player.
  std::vector<engine::Ref<BaseInteractionZone>> _interactionZones;  ///< Zones the player is kept out of.
};

}  // namespace game
