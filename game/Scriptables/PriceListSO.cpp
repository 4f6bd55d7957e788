/*
 * Holds the price rows and finds them by a linear scan on the progress name, so the first of
 * duplicate rows counts. The import compares a table with these rows and can replace their costs,
 * the fill adds missing rows, and QuestStepPrice turns a quest level into an index into the costs.
 */
#include "game/Scriptables/PriceListSO.h"

#include <algorithm>
#include <set>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "game/Scriptables/ProgressListSO.h"

namespace game {

void PriceItem::Load(engine::FieldReader& r) {
  r.Field("Progress", Progress);
  r.Field("Costs", Costs, engine::Limit::AtLeast(0));
}

int PriceItem::CompareTo(const PriceItem* other) const {
  if (other == this) return 0;
  if (!other) return 1;
  const int c = Progress.compare(other->Progress);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void PriceListSO::Load(engine::FieldReader& r) {
  r.Field("StartMoney", StartMoney, engine::Limit::AtLeast(0));
  r.Field("_items", _items);
}

const PriceItem* PriceListSO::GetItem(const std::string& progress) const {
  for (const PriceItem& item : _items)
    if (item.Progress == progress) return &item;
  return nullptr;
}

// Names found on one side only are logged as errors but do not make the result true.
bool PriceListSO::LoadPricesFromBalanceTable(const std::map<std::string, std::vector<int>>& prices, bool isTest) {
  bool changed = false;
  std::set<std::string> found;
  for (const auto& [name, costs] : prices) {
    auto it = std::find_if(_items.begin(), _items.end(), [&n = name](const PriceItem& i) { return i.Progress == n; });
    if (it == _items.end()) {
      engine::Log::Error("Loading price of " + name + " to " + GetName() + " was failed (not found in the game)");
      continue;
    }
    found.insert(name);
    const std::vector<int>& old = it->Costs;
    if (old.size() != costs.size()) {
      changed = true;
      if (isTest) engine::Log::Warning(GetName() + " prices for " + name + " are not the same length");
    }
    // Compares the common length only: {10, 20} against {10, 25, 40} differs in length and at
    // index 1.
    for (std::size_t i = 0; i < std::min(old.size(), costs.size()); ++i) {
      if (old[i] == costs[i]) continue;
      changed = true;
      if (isTest)
        engine::Log::Warning(GetName() + " price for " + name + " has changed from " + std::to_string(old[i]) + " to " +
                             std::to_string(costs[i]));
    }
    // Must follow the comparison, since old refers to this same vector.
    if (!isTest) it->Costs = costs;
  }
  for (const PriceItem& item : _items)
    if (!found.count(item.Progress))
      engine::Log::Error("Loading price of " + item.Progress + " to " + GetName() +
                         " was failed (not found in the csv)");
  return changed;
}

void PriceListSO::FillWithProgresses(const ProgressListSO& list, bool areYouSure) {
  if (!areYouSure) return;
  // GetItem also sees rows appended by this loop, so a repeated name gets one row.
  for (const ProgressItem& p : list.Items)
    if (!GetItem(p.ProgressName)) _items.push_back({p.ProgressName, {10}});
}

int QuestStepPrice(const PriceListSO& prices, const std::string& progress, int level) {
  const PriceItem* item = prices.GetItem(progress);
  // An empty list must leave here, as the clamp below would get an upper bound of -1.
  if (!item || item->Costs.empty()) return 0;
  // With costs {10, 20}, level 1 reads index 0 (10), and level 3 is clamped from 2 to 1 (20).
  int i = std::clamp(level - 1, 0, static_cast<int>(item->Costs.size()) - 1);
  return item->Costs[static_cast<std::size_t>(i)];
}

}  // namespace game
