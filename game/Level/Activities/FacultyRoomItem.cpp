/*
 * Reads one faculty's look from content; the faculty itself comes from the field "FacultyType" but
 * is stored in `Type`.
 */
#include "game/Level/Activities/FacultyRoomItem.h"

#include "engine/Content/FieldReader.h"
#include "engine/Render/Material.h"

namespace game {

void FacultyRoomItem::Load(engine::FieldReader& r) {
  r.Field("FacultyType", Type);
  r.Field("Material", Material);
  r.Field("FlagMaterial", FlagMaterial);
  r.Field("FloorMaterial", FloorMaterial);
  r.Field("Symbol", Symbol);
}

}  // namespace game
