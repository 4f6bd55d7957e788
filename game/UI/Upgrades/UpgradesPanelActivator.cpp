/*
 * Connects plate and module events to two effects. Activation raises the visit counter, if there
 * is one; an upgrade blocks the reveal queue, and leaving the plate unblocks it. The component
 * passes itself as the key to both queue calls, so they must keep using the same pointer.
 */
#include "game/UI/Upgrades/UpgradesPanelActivator.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/UpgradeModule.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

void UpgradesPanelActivator::Load(engine::FieldReader& r) {
  r.Field("_activationPlate", _activationPlate);
  r.Field("_upgradeModule", _upgradeModule);
  r.Field("_onOpenProgress", _onOpenProgress);
}

void UpgradesPanelActivator::Awake() {
  if (auto* plate = _activationPlate.Get()) {
    _activatedConnection = plate->OnActivated.Subscribe(this, [this](ILeader&) {
      if (auto* visits = _onOpenProgress.Get()) visits->Call();
    });
    // Runs on every leave, whether or not an upgrade blocked the queue during the visit.
    _leavedConnection = plate->OnLeaved.Subscribe(this, [this] { Unblock(); });
  } else {
    engine::Log::Error(GetGameObject().GetName() + ": UpgradesPanelActivator has no _activationPlate");
  }
  if (auto* module = _upgradeModule.Get())
    _upgradedConnection = module->OnUpgraded.Subscribe(this, [this] { UpgradeWatcher::BlockQueue(this); });
}

void UpgradesPanelActivator::Unblock() { UpgradeWatcher::UnblockQueue(this); }

}  // namespace game
