/*
 * Draws an integer below Max: 1 and 4 give 1, 2 or 3.
 */
#include "game/Utils/IntRange.h"

#include "engine/Core/Random.h"

namespace game {

int IntRange::GetRandom() { return engine::Random::Range(Min(), Max()); }

}  // namespace game
