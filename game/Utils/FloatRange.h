#pragma once
// A random float between Min and Max, both ends inclusive (the global generator).

#include "engine/Core/Random.h"
#include "game/Utils/BaseRange.h"

namespace game {

class FloatRange : public BaseRange<float> {
 public:
  using BaseRange::BaseRange;
  float GetRandom() const override { return engine::Random::Range(_min, _max); }
};

}  // namespace game
