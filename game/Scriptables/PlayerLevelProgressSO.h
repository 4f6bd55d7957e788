#pragma once
// The player level's table: the milestones that count as experience (a progress reaching a
// given level) and the cumulative numbers of milestones that leave each player level.

#include <vector>

#include "engine/Content/DataAsset.h"
#include "game/Save/SaveFile.h"

namespace engine {
class FieldReader;
}

namespace game {

class PlayerLevelProgressSO final : public engine::DataAsset {
 public:
  void Load(engine::FieldReader& r) override;

  /// The milestones: (progress, level) counts once, when that progress is broadcast at exactly
  /// that level. A row without a progress name never counts.
  std::vector<PlayerLevelItem> Items;
  /// [k]: total milestones needed to leave player level k (counter k, shown k + 1). Its length
  /// is the number of level-ups possible. Each at least 0; meant to rise.
  std::vector<int> LevelUpAmounts;
};

}  // namespace game
