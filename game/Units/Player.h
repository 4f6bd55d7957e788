#pragma once
// The player: sizes its Leader (capacity, follow speed) and its RigidMovements (speed) from two
// progress counters, one frame after the scene starts and whenever either counter rises on
// `_progressEvent`; plays `_levelUpEffect` on `_playerLevelUp`. Long-lived: other components
// run routines on it.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Leader;
class RigidMovements;
class PlayerLevelUpEvent;
class ProgressEvent;

class Player : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  Leader* GetLeader() const { return _leader.Get(); }
  /// Movement speed to follow speed factor (`_speedMod`).
  float GetSpeedMod() const { return _speedMod; }
  /// Movement speed and capacity by level (a playable player has at least one of each).
  const std::vector<float>& GetSpeeds() const { return _speeds; }
  const std::vector<int>& GetCapacities() const { return _capacities; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine ApplyAfterFirstFrameRoutine();
  void OnLevelUp();
  void OnProgress(const std::string& name);
  void OnUpgraded();

  PlayerLevelUpEvent* _playerLevelUp = nullptr;        ///< Raised when the player level rises.
  engine::Ref<engine::ParticleSystem> _levelUpEffect;  ///< Played on every level up.
  engine::Ref<Leader> _leader;                         ///< The player's leader.
  engine::Ref<RigidMovements> _rigidMovements;         ///< The player's movement.
  ProgressEvent* _progressEvent = nullptr;             ///< Carries the name of every progress that rose.
  float _speedMod = 0.02f;                             ///< Movement speed to follow speed factor (> 0). Default 0.02.
  std::string _capacityProgress;                       ///< Progress whose level picks the capacity.
  std::string _speedProgress;                          ///< Progress whose level picks the speed.
  std::vector<int>
      _capacities;  ///< Capacity by progress level (clamped into the list); each >= 1, at least one in play.
  std::vector<float>
      _speeds;  ///< Movement speed by progress level (clamped into the list); each > 0, at least one in play.

  engine::ScopedConnection _levelUpConnection;  // the channels, for the player's life
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
