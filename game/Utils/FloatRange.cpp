/*
 * Draws a float between the range's two ends, Min and Max.
 */
#include "game/Utils/FloatRange.h"

#include "engine/Core/Random.h"

namespace game {

float FloatRange::GetRandom() { return engine::Random::Range(Min(), Max()); }

}  // namespace game
