#pragma once
// The plate that opens the upgrades panel: the player's activation of `_activationPlate` slides
// the panel in and switches to the close shot `_camera`; leaving the plate slides it away and
// the view returns. Workers activating the plate open nothing. Finds the panel through
// `_upgradesPanel`.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class ActivationPlate;
class ILeader;
class UpgradesPanelRefSO;

class UpgradesActivator : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;
  /// The plate the player stands on to open the panel.
  ActivationPlate* GetActivationPlate() const { return _activationPlate.Get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine WaitForPanelRoutine();
  void OnActivated(ILeader& leader);
  void OnLeaved();
  void SetCamera(bool active);

  engine::Ref<ActivationPlate> _activationPlate;  ///< The plate the player stands on (required).
  UpgradesPanelRefSO* _upgradesPanel = nullptr;   ///< Where the panel registers (required).
  engine::Ref<engine::VirtualCamera> _camera;     ///< The close shot of the panel area; optional.

  engine::ScopedConnection _activatedConnection;
  engine::ScopedConnection _leavedConnection;
  engine::ScopedConnection _closedConnection;
};

}  // namespace game
