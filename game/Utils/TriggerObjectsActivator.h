#pragma once
// Shows a list of objects while the player stands in this object's trigger volume and hides
// them when it leaves; other colliders (workers, students) change nothing. Needs a trigger
// collider and PlayerRefSO.

#include <vector>

#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerRefSO;

class TriggerObjectsActivator final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  bool IsActive() const { return _isActive; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override { OnTriggerStay(other); }
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  bool IsPlayer(const engine::Collider& other) const;
  void SetAll(bool active);

  PlayerRefSO* _playerRef = nullptr;                          ///< The player.
  std::vector<engine::Ref<engine::GameObject>> _gameObjects;  ///< Shown while the player is inside.

  bool _isActive = false;
};

}  // namespace game
