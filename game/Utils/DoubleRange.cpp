/*
 * Draws by scaling a unit random number onto the range; both constructors seed the range's own
 * generator.
 */
#include "game/Utils/DoubleRange.h"

namespace game {

DoubleRange::DoubleRange() : _rnd(engine::Random::DerivedSeed()) {}

DoubleRange::DoubleRange(double min, double max) : BaseRange(min, max), _rnd(engine::Random::DerivedSeed()) {}

double DoubleRange::GetRandom() { return Min() + _rnd.NextDouble() * (Max() - Min()); }

}  // namespace game
