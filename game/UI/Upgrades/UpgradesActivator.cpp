/*
 * Turns plate events into panel and camera changes. Awake subscribes to the plate, and Start
 * launches a routine that waits for the panel to appear in its reference object before listening
 * for its closing. From then on the camera goes off whenever the panel closes, whoever closed it.
 */
#include "game/UI/Upgrades/UpgradesActivator.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Services/VirtualCamera.h"
#include "game/Level/ActivationPlate.h"
#include "game/Scriptables/References/UpgradesPanelRefSO.h"
#include "game/UI/Upgrades/UpgradesPanel.h"
#include "game/Units/ILeader.h"

namespace game {

void UpgradesActivator::Load(engine::FieldReader& r) {
  r.Field("_activationPlate", _activationPlate);
  r.Field("_upgradesPanel", _upgradesPanel);
  r.Field("_camera", _camera);
}

void UpgradesActivator::Awake() {
  const std::string& name = GetGameObject().GetName();
  if (auto* plate = _activationPlate.Get()) {
    _activatedConnection = plate->OnActivated.Subscribe(this, &UpgradesActivator::OnActivated);
    _leavedConnection = plate->OnLeaved.Subscribe(this, &UpgradesActivator::OnLeaved);
  } else {
    engine::Log::Error(name + ": UpgradesActivator has no _activationPlate; the panel never opens");
  }
  if (!_upgradesPanel) engine::Log::Error(name + ": UpgradesActivator has no _upgradesPanel; the panel never opens");
}

void UpgradesActivator::Start() {
  if (_upgradesPanel) StartCoroutine(WaitForPanelRoutine());
}

engine::Routine UpgradesActivator::WaitForPanelRoutine() {
  UpgradesPanelRefSO* ref = _upgradesPanel;
  // The panel may register itself after this Start, so the subscription has to wait for it.
  co_await engine::WaitUntil([ref] { return ref->Instance() != nullptr; });
  _closedConnection = ref->Instance()->OnClosed.Subscribe(this, [this] { SetCamera(false); });
}

void UpgradesActivator::OnActivated(ILeader& leader) {
  // Only activation is filtered by leader; OnLeaved gets no leader, and hiding a panel that is
  // already closed does nothing.
  if (!leader.IsPlayer()) return;
  if (UpgradesPanel* panel = _upgradesPanel ? _upgradesPanel->Instance() : nullptr) panel->Show(true);
  SetCamera(true);
}

void UpgradesActivator::OnLeaved() {
  if (UpgradesPanel* panel = _upgradesPanel ? _upgradesPanel->Instance() : nullptr) panel->Show(false);
  // Closing the panel already does this through OnClosed, but this call also covers a panel that
  // is not registered or not yet subscribed to.
  SetCamera(false);
}

void UpgradesActivator::SetCamera(bool active) {
  if (auto* camera = _camera.Get()) camera->GetGameObject().SetActive(active);
}

}  // namespace game
