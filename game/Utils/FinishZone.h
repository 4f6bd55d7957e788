#pragma once
// The finishing plate: when its upgrade plate is bought, the game restarts from the boot scene
// with a cleared save (the level loader's ResetGame). Needs the plate and LevelLoaderRefSO.

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class LevelLoaderRefSO;
class UpgradePlate;

class FinishZone final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;
  /// The plate whose purchase finishes the game (null without one).
  UpgradePlate* GetUpgradePlate() const { return _upgradePlate.Get(); }

 protected:
  void Awake() override;

 private:
  void OnUpgraded();

  engine::Ref<UpgradePlate> _upgradePlate;   ///< The plate whose purchase finishes the game.
  LevelLoaderRefSO* _levelLoader = nullptr;  ///< The boot scene's level loader.

  engine::ScopedConnection _upgradedConnection;
};

}  // namespace game
