#pragma once
// Scene reference to the level's Player (workers, piles and quests find the player through it).

#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class Player;

class PlayerRefSO final : public BaseRefSO<Player> {};

}  // namespace game
