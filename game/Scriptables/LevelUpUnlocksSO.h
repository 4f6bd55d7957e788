#pragma once
// What each player level-up pays and previews in the level-up window: entry i describes
// level-up number i + 1 (reaching shown level i + 2).

#include <string>
#include <vector>

#include "engine/Content/DataAsset.h"

namespace engine {
class FieldReader;
}

namespace game {

class UpgradePlateNamesSO;

struct LevelUpUnlockItem {
  std::string Name;          ///< Text under the preview.
  std::string Preview;       ///< Sprite of the preview slot.
  std::string ProgressName;  ///< The progress it opens (names are fetched by it).
  void Load(engine::FieldReader& r);
};

struct LevelUpUnlockItems {
  std::vector<LevelUpUnlockItem> Items;  ///< What this level opens, in slot order.
  int Reward = 100;                      ///< Money paid at this level-up. Default 100, at least 0.
  void Load(engine::FieldReader& r);
};

class LevelUpUnlocksSO final : public engine::DataAsset {
 public:
  void Load(engine::FieldReader& r) override;
  /// Editor tool: every unlock whose progress has a plate name takes that name.
  void FetchNamesFromNamesSO();

  std::vector<LevelUpUnlockItems> Items;  ///< [i]: level-up number i + 1.

 private:
  UpgradePlateNamesSO* _names = nullptr;  ///< Names of the plates, for FetchNamesFromNamesSO only.
};

}  // namespace game
