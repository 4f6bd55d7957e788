#pragma once
// Put next to the UpgradesPanel: registers it in its UpgradesPanelRefSO on creation.

#include "game/Scriptables/References/BaseRefSO.h"
#include "game/Scriptables/References/UpgradesPanelRefSO.h"
#include "game/UI/Upgrades/UpgradesPanel.h"

namespace game {

class UpgradesPanelRefSetter final : public BaseRefSetter<UpgradesPanel, UpgradesPanelRefSO> {};

}  // namespace game
