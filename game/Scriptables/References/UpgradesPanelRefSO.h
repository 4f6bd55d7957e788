#pragma once
// Scene reference to the level's UpgradesPanel (the panel plate opens it through it).

#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class UpgradesPanel;

class UpgradesPanelRefSO final : public BaseRefSO<UpgradesPanel> {};

}  // namespace game
