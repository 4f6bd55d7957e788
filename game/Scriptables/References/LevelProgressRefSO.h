#pragma once
// Scene reference to the level's LevelProgress (the level view, the switches and the quests
// read the player level through it).

#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class LevelProgress;

class LevelProgressRefSO final : public BaseRefSO<LevelProgress> {};

}  // namespace game
