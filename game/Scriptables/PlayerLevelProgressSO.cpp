#include "game/Scriptables/PlayerLevelProgressSO.h"

#include "engine/Content/FieldReader.h"

namespace game {

namespace {
// The save's record has no reader of its own: the table reads its rows through this one.
struct MilestoneRow {
  std::string Progress;
  int Level = 1;
  void Load(engine::FieldReader& r) {
    r.Field("Progress", Progress);
    r.Field("Level", Level);
  }
};
}  // namespace

void PlayerLevelProgressSO::Load(engine::FieldReader& r) {
  std::vector<MilestoneRow> rows;
  r.Field("Items", rows);
  Items.clear();
  for (MilestoneRow& row : rows) Items.push_back({std::move(row.Progress), row.Level});
  r.Field("LevelUpAmounts", LevelUpAmounts, engine::Limit::AtLeast(0));
}

}  // namespace game
