/*
 * Reads the entry queue minimum and the visit rules from content, asking for a minimum of at least
 * 1 and at least one rule row.
 */
#include "game/Units/Students/StudentsManagerSettingsSO.h"

#include "engine/Content/FieldReader.h"

namespace game {

void VisitInfo::Load(engine::FieldReader& r) {
  r.Field("MinimumToVisit", MinimumToVisit);
  r.Field("MaximumToVisit", MaximumToVisit);
  r.Field("RollRandomToExit", RollRandomToExit);
  r.Field("ExitChance", ExitChance);
}

void StudentsManagerSettingsSO::Load(engine::FieldReader& r) {
  r.Field("MinStudentsInQueueToSpawnNew", MinStudentsInQueueToSpawnNew, engine::Limit::AtLeast(1));
  r.Field("VisitInfo", VisitInfo, engine::Length::AtLeast(1));
}

}  // namespace game
