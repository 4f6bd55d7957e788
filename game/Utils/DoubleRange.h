#pragma once
// A double range with a generator of its own, seeded from the run's seed when the range is
// made (so runs repeat): GetRandom returns Min + r * (Max - Min) with r uniform in [0, 1).

#include "engine/Core/Random.h"
#include "game/Utils/BaseRange.h"

namespace game {

class DoubleRange final : public BaseRange<double> {
 public:
  DoubleRange();
  DoubleRange(double min, double max);
  double GetRandom() override;

 private:
  engine::Rng _rnd;
};

}  // namespace game
