/*
 * Reads the level-up table from content and can refresh the unlocks' texts from the plate names
 * asset.
 */
#include "game/Scriptables/LevelUpUnlocksSO.h"

#include "engine/Content/FieldReader.h"
#include "game/Scriptables/UnlockListSO.h"

namespace game {

void LevelUpUnlockItem::Load(engine::FieldReader& r) {
  r.Field("Name", Name);
  r.Field("Preview", Preview);
  r.Field("ProgressName", ProgressName);
}

void LevelUpUnlockItems::Load(engine::FieldReader& r) {
  r.Field("Items", Items);
  r.Field("Reward", Reward, engine::Limit::AtLeast(0));
}

void LevelUpUnlocksSO::Load(engine::FieldReader& r) {
  r.Field("Items", Items);
  r.Field("_names", _names);
}

// An unlock whose lookup gives an empty name keeps its present text; with no names asset the whole
// table stays as it is.
void LevelUpUnlocksSO::FetchNamesFromNamesSO() {
  if (!_names) return;
  for (LevelUpUnlockItems& entry : Items)
    for (LevelUpUnlockItem& unlock : entry.Items)
      if (std::string name = _names->GetName(unlock.ProgressName); !name.empty()) unlock.Name = std::move(name);
}

}  // namespace game
