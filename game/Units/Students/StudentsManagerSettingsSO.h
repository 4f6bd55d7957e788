#pragma once
// Tuning of the students manager: how full the entry queue is kept and the visit rules that
// decide when a student leaves the school.

#include <vector>

#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

/// One visit rule, chosen by the number of distinct activity types open.
struct VisitInfo {
  int MinimumToVisit = 1;         ///< Activities done at which the exit roll is made. Default 1.
  int MaximumToVisit = 1;         ///< Activities done at which the student always leaves. Default 1.
  bool RollRandomToExit = false;  ///< Roll for an early exit at MinimumToVisit. Default false.
  float ExitChance = 50.0f;       ///< Leaves when this is at least a draw 0..100 (percent). Default 50.
  void Load(engine::FieldReader& r);
};

class StudentsManagerSettingsSO : public VelkScriptable {
 public:
  void Load(engine::FieldReader& r) override;

  int MinStudentsInQueueToSpawnNew = 4;    ///< The entry queue is topped up to this many (>= 1). Default 4.
  std::vector<game::VisitInfo> VisitInfo;  ///< Rules by open activity types (index clamped); at least one row.
};

}  // namespace game
