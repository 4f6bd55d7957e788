#pragma once
// A second piece on a panel plate: each activation counts one visit (`_onOpenProgress`), and
// from its module's purchase until the player leaves the plate it holds the reveal queue, so
// the camera shots that purchase staged wait until the player has left the panel.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace game {

class ActivationPlate;
class ILeader;
class ProgressCaller;
class UpgradeModule;

class UpgradesPanelActivator : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Stops holding the reveal queue.
  void Unblock();

 protected:
  void Awake() override;

 private:
  engine::Ref<ActivationPlate> _activationPlate;  ///< The panel plate (required).
  engine::Ref<UpgradeModule> _upgradeModule;      ///< The module whose purchase holds the queue.
  engine::Ref<ProgressCaller> _onOpenProgress;    ///< Counts the visits; optional.

  engine::ScopedConnection _activatedConnection;
  engine::ScopedConnection _leavedConnection;
  engine::ScopedConnection _upgradedConnection;
};

}  // namespace game
