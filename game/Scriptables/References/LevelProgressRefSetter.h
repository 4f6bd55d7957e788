#pragma once
// Put next to the LevelProgress: registers it in its LevelProgressRefSO on creation.

#include "game/Level/LevelProgress.h"
#include "game/Scriptables/References/BaseRefSO.h"
#include "game/Scriptables/References/LevelProgressRefSO.h"

namespace game {

class LevelProgressRefSetter final : public BaseRefSetter<LevelProgress, LevelProgressRefSO> {};

}  // namespace game
