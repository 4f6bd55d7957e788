#pragma once
// Scene reference to the boot scene's LevelLoader (the finish zone restarts the game through it).

#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class LevelLoader;

class LevelLoaderRefSO final : public BaseRefSO<LevelLoader> {};

}  // namespace game
