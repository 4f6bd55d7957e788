#pragma once
// Put next to the Player: registers it in its PlayerRefSO on creation.

#include "game/Scriptables/References/BaseRefSO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Units/Player.h"

namespace game {

class PlayerRefSetter final : public BaseRefSetter<Player, PlayerRefSO> {};

}  // namespace game
