#pragma once
// Scene reference to the level's QuestsController (the quest guidance asks it for the current
// step, the money check and the forced bubble).

#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class QuestsController;

class QuestsControllerRefSO final : public BaseRefSO<QuestsController> {};

}  // namespace game
