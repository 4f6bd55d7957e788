#pragma once
// Tuning of the enter table: the pass fee every admitted student pays.

#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

class EnterTableSettingsSO : public VelkScriptable {
 public:
  void Load(engine::FieldReader& r) override;

  int PassCost = 10;  ///< Money paid into the table's pile per admission. Default 10 (>= 0).
};

}  // namespace game
