#pragma once
// The burst at the player at each player level-up: moves `_particle` to the player, plays it,
// and plays the LevelUp sound. Finds the player through `_playerRef`.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class PlayerLevelUpEvent;
class PlayerRefSO;

class LevelUpEffect : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;

 private:
  void OnLevelUp();

  PlayerRefSO* _playerRef = nullptr;              ///< Where the player registers.
  PlayerLevelUpEvent* _levelUpEvent = nullptr;    ///< The level-up broadcast (required).
  engine::Ref<engine::ParticleSystem> _particle;  ///< The burst (required).

  engine::ScopedConnection _levelUpConnection;
};

}  // namespace game
