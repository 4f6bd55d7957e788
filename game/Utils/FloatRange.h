#pragma once
// A float range; GetRandom draws from the engine's global generator, both ends inclusive.

#include "game/Utils/BaseRange.h"

namespace game {

class FloatRange final : public BaseRange<float> {
 public:
  using BaseRange::BaseRange;
  float GetRandom() override;
};

}  // namespace game
