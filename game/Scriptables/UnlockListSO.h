#pragma once
// Unlock rules and the other per-progress tables: which progress level must be reached before
// the next level of a progress can be bought (UnlockListSO), the player level the upgrades
// panel asks for (UpgradesUnlockLevelsSO), and the names shown on plates (UpgradePlateNamesSO).

#include <string>
#include <vector>

#include "engine/Content/DataAsset.h"

namespace engine {
class FieldReader;
}

namespace game {

class ProgressListSO;

struct UpgradeData {
  std::string Progress;  ///< Progress to check; empty: no condition.
  int Level = 1;
  void Load(engine::FieldReader& r);
};

struct UnlockInfo {
  std::string Progress;                  ///< The progress being unlocked.
  std::vector<UpgradeData> _conditions;  ///< [i]: condition for level i + 1; the last holds beyond.
  void Load(engine::FieldReader& r);
  /// Whether the next level of Progress may be bought now.
  bool HasCondition() const;
  const std::vector<UpgradeData>& GetConditions() const { return _conditions; }
};

class UnlockListSO final : public engine::DataAsset {
 public:
  void Load(engine::FieldReader& r) override;
  bool HasCondition(const std::string& progress, bool trueIfNotFound) const;
  /// Editor tool: with `areYouSure`, appends a row without conditions for each progress of
  /// `list` that has none yet.
  void FillWithProgresses(const ProgressListSO& list, bool areYouSure);
  std::vector<UnlockInfo> List;
};

struct UpgradesUnlockLevelItem {
  std::string Progress;
  std::vector<int> PlayerLevelsToUnlock;  ///< [i]: player level (1-based) for level i + 1.
  void Load(engine::FieldReader& r);
  /// Locked while the player level counter is below entry n − 1 (n = this progress's counter).
  bool IsLocked(int progressCounter, int playerLevelCounter) const;
  /// The level the lock label shows (entry n, clamped); 0 with no requirement.
  int LockLabelLevel(int progressCounter) const;
};

class UpgradesUnlockLevelsSO final : public engine::DataAsset {
 public:
  void Load(engine::FieldReader& r) override;
  const UpgradesUnlockLevelItem* GetItem(const std::string& progress) const;

 private:
  std::vector<UpgradesUnlockLevelItem> _items;
};

class UpgradePlateNamesSO final : public engine::DataAsset {
 public:
  struct Item {
    std::string Name;
    std::string Progress;
    void Load(engine::FieldReader& r);
  };
  void Load(engine::FieldReader& r) override;
  /// Empty when there is no row.
  std::string GetName(const std::string& progress) const;
  /// Editor tool: with `areYouSure`, appends a row named after each progress of `list` that
  /// has none yet.
  void FillWithProgresses(const ProgressListSO& list, bool areYouSure);

 private:
  std::vector<Item> _items;
};

}  // namespace game
