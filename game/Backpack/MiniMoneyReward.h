#pragma once
// A small money gift for the scene to bind (a control or an animation event): a particle burst
// at the player, then the amount added to the balance after a short real-time delay.

#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Template;
}

namespace game {

class MoneySO;
class PlayerRefSO;

class MiniMoneyReward : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// Nothing for `amount` ≤ 0.
  void Give(int amount);

 protected:
 private:
  engine::Routine GiveRoutine(int amount);

  PlayerRefSO* _playerRef = nullptr;      ///< The player, where the burst plays.
  const engine::Template* _ps = nullptr;  ///< Particle effect template of the burst; optional.
  MoneySO* _money = nullptr;              ///< The balance the gift goes to.
  float _giveMoneyIn = 0.5f;              ///< Real seconds from the burst to the credit. Default 0.5, at least 0.
};

}  // namespace game
