/*
 * Reads the pass fee and reports a negative one as a failure; zero is accepted.
 */
#include "game/Level/EnterTableSettingsSO.h"

#include "engine/Content/FieldReader.h"

namespace game {

void EnterTableSettingsSO::Load(engine::FieldReader& r) {
  r.Field("PassCost", PassCost);
  if (PassCost < 0) r.Fail("PassCost must be at least 0");
}

}  // namespace game
