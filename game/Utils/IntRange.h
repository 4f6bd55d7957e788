#pragma once
// An integer range; GetRandom draws from the engine's global generator from Min inclusive to
// Max exclusive (designers write Max one above the highest wanted value); Min when Min == Max.

#include "game/Utils/BaseRange.h"

namespace game {

class IntRange final : public BaseRange<int> {
 public:
  using BaseRange::BaseRange;
  int GetRandom() override;
};

}  // namespace game
