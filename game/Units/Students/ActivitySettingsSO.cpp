/*
 * Reads the duration and tips ranges from the fields of the same names.
 */
#include "game/Units/Students/ActivitySettingsSO.h"

#include "engine/Content/FieldReader.h"

namespace game {

void ActivitySettingsSO::Load(engine::FieldReader& r) {
  r.Field("ActivityDuration", ActivityDuration);
  r.Field("TipsAmount", TipsAmount);
}

}  // namespace game
