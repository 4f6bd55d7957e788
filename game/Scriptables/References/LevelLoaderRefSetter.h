#pragma once
// Put next to the LevelLoader: registers it in its LevelLoaderRefSO on creation.

#include "game/Level/LevelLoader.h"
#include "game/Scriptables/References/BaseRefSO.h"
#include "game/Scriptables/References/LevelLoaderRefSO.h"

namespace game {

class LevelLoaderRefSetter final : public BaseRefSetter<LevelLoader, LevelLoaderRefSO> {};

}  // namespace game
