/*
 * Answers questions about a progress from designer tables: whether its next level is unlocked,
 * which player level it asks for and what its plate is called. Each lookup scans its table from
 * the front and takes the first row with that name. Unlock conditions read their counters from the
 * save file, while the player level lock gets both counters from its caller. The fill operations
 * only append missing rows and leave existing ones as they are.
 */
#include "game/Scriptables/UnlockListSO.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/ProgressListSO.h"

namespace game {

void UpgradeData::Load(engine::FieldReader& r) {
  r.Field("Progress", Progress);
  r.Field("Level", Level);
}

void UnlockInfo::Load(engine::FieldReader& r) {
  r.Field("Progress", Progress);
  r.Field("_conditions", _conditions);
}

bool UnlockInfo::HasCondition() const {
  // This also protects the clamp below, whose upper bound would be -1 for an empty list.
  if (_conditions.empty()) return true;
  SaveFile& save = SaveFile::Instance();
  // The counter picks the condition for the next level, and the last one holds past the end: with
  // 3 conditions, counter 0 reads index 0 and counter 5 reads index 2.
  int n = std::clamp(save.GetProgress(Progress), 0, static_cast<int>(_conditions.size()) - 1);
  const UpgradeData& c = _conditions[static_cast<std::size_t>(n)];
  if (c.Progress.empty()) return true;
  // The entry must exist: a progress never raised fails even a level-0 condition.
  return save.progress().Contains(c.Progress) && save.GetProgress(c.Progress) >= c.Level;
}

void UnlockListSO::Load(engine::FieldReader& r) { r.Field("List", List); }

bool UnlockListSO::HasCondition(const std::string& progress, bool trueIfNotFound) const {
  for (const UnlockInfo& info : List)
    if (info.Progress == progress) return info.HasCondition();
  return trueIfNotFound;
}

void UnlockListSO::FillWithProgresses(const ProgressListSO& list, bool areYouSure) {
  if (!areYouSure) return;
  for (const ProgressItem& p : list.Items) {
    bool has = std::any_of(List.begin(), List.end(), [&](const UnlockInfo& i) { return i.Progress == p.ProgressName; });
    // A row added here has no conditions, so the progress counts as unlocked, where before the
    // caller's trueIfNotFound decided. The check scans the grown List each time, so a name
    // repeated in `list` still gets one row.
    if (!has) List.push_back({p.ProgressName, {}});
  }
}

void UpgradesUnlockLevelItem::Load(engine::FieldReader& r) {
  r.Field("Progress", Progress);
  r.Field("PlayerLevelsToUnlock", PlayerLevelsToUnlock);
}

int UpgradesUnlockLevelItem::LockLabelLevel(int n) const {
  if (PlayerLevelsToUnlock.empty()) return 0;
  int i = std::clamp(n, 0, static_cast<int>(PlayerLevelsToUnlock.size()) - 1);
  return PlayerLevelsToUnlock[static_cast<std::size_t>(i)];
}

bool UpgradesUnlockLevelItem::IsLocked(int n, int p) const {
  if (PlayerLevelsToUnlock.empty()) return false;
  // Entries are levels from 1 but p is a counter from 0, hence the - 1: with entries {1, 3} and n
  // = 1 the entry is 3, so p = 1 is locked and p = 2 is not.
  return p < LockLabelLevel(n) - 1;
}

void UpgradesUnlockLevelsSO::Load(engine::FieldReader& r) { r.Field("_items", _items); }

const UpgradesUnlockLevelItem* UpgradesUnlockLevelsSO::GetItem(const std::string& progress) const {
  for (const auto& item : _items)
    if (item.Progress == progress) return &item;
  return nullptr;
}

void UpgradePlateNamesSO::Item::Load(engine::FieldReader& r) {
  r.Field("Name", Name);
  r.Field("Progress", Progress);
}

void UpgradePlateNamesSO::Load(engine::FieldReader& r) { r.Field("_items", _items); }

std::string UpgradePlateNamesSO::GetName(const std::string& progress) const {
  for (const Item& item : _items)
    if (item.Progress == progress) return item.Name;
  return {};
}

void UpgradePlateNamesSO::FillWithProgresses(const ProgressListSO& list, bool areYouSure) {
  if (!areYouSure) return;
  for (const ProgressItem& p : list.Items) {
    bool has = std::any_of(_items.begin(), _items.end(), [&](const Item& i) { return i.Progress == p.ProgressName; });
    // Both fields get the progress name, so GetName returns that until Name is edited.
    if (!has) _items.push_back({p.ProgressName, p.ProgressName});
  }
}

}  // namespace game
