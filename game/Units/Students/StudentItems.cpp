/*
 * Reads the designer rows field by field and picks a wish's background by faculty. The keys passed
 * to `Field` must match the names in the content data.
 */
#include "game/Units/Students/StudentItems.h"

#include "engine/Content/FieldReader.h"
#include "engine/Render/Material.h"
#include "game/Level/ProgressCaller.h"

namespace game {

void IconByFaculty::Load(engine::FieldReader& r) {
  r.Field("Type", Type);
  r.Field("Icon", Icon);
}

// Scans in list order, so the first of two rows for one faculty wins. The pointer refers into
// `IconsByFaculty`: it is valid only while that list is unchanged, and callers must handle null.
const std::string* ActivityIcon::GetFor(FacultyType faculty) const {
  for (const IconByFaculty& item : IconsByFaculty)
    if (item.Type == faculty) return &item.Icon;
  return nullptr;
}

void ActivityIcon::Load(engine::FieldReader& r) {
  r.Field("Type", Type);
  r.Field("Sprite", Sprite);
  r.Field("SpriteBg", SpriteBg);
  r.Field("IconsByFaculty", IconsByFaculty);
}

void FacultyItems::Load(engine::FieldReader& r) {
  r.Field("Type", Type);
  r.Field("Prefix", Prefix);
  r.Field("Material", Material);
  r.Field("CoatMat", CoatMat);
  r.Field("Symbol", Symbol);
}

void ActivityProgressItem::Load(engine::FieldReader& r) {
  r.Field("Type", Type);
  r.Field("WantsProgress", WantsProgress);
  r.Field("TakeProgress", TakeProgress);
}

void FacultyProgresses::Load(engine::FieldReader& r) {
  r.Field("FinishedActivityCounter", FinishedActivityCounter);
  r.Field("FinishedActivityTake", FinishedActivityTake);
}

}  // namespace game
