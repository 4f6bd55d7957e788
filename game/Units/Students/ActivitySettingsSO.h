#pragma once
// Tuning shared by the rooms: how long a seated student is busy and how many tips it pays.

#include "game/Utils/FloatRange.h"
#include "game/Utils/IntRange.h"
#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

class ActivitySettingsSO : public VelkScriptable {
 public:
  void Load(engine::FieldReader& r) override;

  FloatRange ActivityDuration{10.0f, 15.0f};  ///< Seconds of one activity or study period (>= 0). Default 10..15.
  IntRange TipsAmount{1, 3};                  ///< Tips per finished activity (>= 0), upper end exclusive. Default 1..3.
};

}  // namespace game
