#pragma once
// Put next to the QuestsController: registers it in its QuestsControllerRefSO on creation.

#include "game/Quests/QuestsController.h"
#include "game/Scriptables/References/BaseRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"

namespace game {

class QuestsControllerRefSetter final : public BaseRefSetter<QuestsController, QuestsControllerRefSO> {};

}  // namespace game
