/*
 * Keeps an ordered list of progress names, searched and edited by exact match. Lookup, removal and
 * renaming act on the first match, and a name that is not found changes nothing. Names need not be
 * unique: Add and Replace can both create duplicates.
 */
#include "game/Scriptables/ProgressListSO.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"

namespace game {

int ProgressItem::CompareTo(const ProgressItem* other) const {
  if (other == this) return 0;
  if (!other) return 1;
  // Upper case sorts before lower case: "Zoo" comes before "apple".
  const int c = ProgressName.compare(other->ProgressName);  // byte-wise: ordinal
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void ProgressItem::Load(engine::FieldReader& r) { r.Field("ProgressName", ProgressName); }

void ProgressListSO::Load(engine::FieldReader& r) { r.Field("Items", Items); }

// The pointer goes into Items, so a later Add, Remove or Sort can leave it dangling or on another
// item.
const ProgressItem* ProgressListSO::GetInfo(const std::string& progressName) const {
  for (const ProgressItem& item : Items)
    if (item.ProgressName == progressName) return &item;
  return nullptr;
}

void ProgressListSO::Add(const std::string& name) { Items.push_back({name}); }

void ProgressListSO::Remove(const std::string& name) {
  auto it = std::find_if(Items.begin(), Items.end(), [&](const ProgressItem& i) { return i.ProgressName == name; });
  if (it != Items.end()) Items.erase(it);
}

void ProgressListSO::Replace(const std::string& from, const std::string& to) {
  auto it = std::find_if(Items.begin(), Items.end(), [&](const ProgressItem& i) { return i.ProgressName == from; });
  if (it != Items.end()) it->ProgressName = to;
}

void ProgressListSO::Sort() { std::stable_sort(Items.begin(), Items.end()); }

}  // namespace game
