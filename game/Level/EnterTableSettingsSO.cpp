/*
 * Reads the pass fee from content for the enter table.
 */
#include "game/Level/EnterTableSettingsSO.h"

#include "engine/Content/FieldReader.h"

namespace game {

// Zero is accepted: admission is then free.
void EnterTableSettingsSO::Load(engine::FieldReader& r) { r.Field("PassCost", PassCost, engine::Limit::AtLeast(0)); }

}  // namespace game
