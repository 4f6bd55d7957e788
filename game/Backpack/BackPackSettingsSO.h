#pragma once
// Shared tuning of backpacks: capacity by progress level, the shape of every flight arc and the
// flight time.

#include <vector>

#include "engine/Services/AnimationCurve.h"
#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

class BackPackSettingsSO final : public VelkScriptable {
 public:
  void Load(engine::FieldReader& r) override;

  /// Base capacity (items) by level of the backpack's capacity progress; a level past the end
  /// uses the last entry. Empty: the capacity is left as it is.
  std::vector<int> capacity;
  /// Exactly three keys whose times and tangents shape every flight arc; their values are
  /// rewritten per flight (start height, apex, end height). Default: keys at 0, 0.5 and 1, flat.
  engine::AnimationCurve yCurve{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  /// Seconds of a flight into or out of a backpack and of the re-stacking slide. Default 0.3, above 0.
  float moveTime = 0.3f;
};

}  // namespace game
