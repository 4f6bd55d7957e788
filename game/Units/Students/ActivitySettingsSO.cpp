/*
 * Reads the activity duration and tip ranges from content, each with a lower limit of 0.
 */
#include "game/Units/Students/ActivitySettingsSO.h"

#include "engine/Content/FieldReader.h"

namespace game {

void ActivitySettingsSO::Load(engine::FieldReader& r) {
  r.Field("ActivityDuration", ActivityDuration, engine::Limit::AtLeast(0));
  r.Field("TipsAmount", TipsAmount, engine::Limit::AtLeast(0));
}

}  // namespace game
