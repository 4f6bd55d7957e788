#pragma once
// Start money of a new save and, per progress, the price of each level: Costs[n] is what the
// next level costs while the counter equals n; at n == Costs.size() the upgrade is complete.

#include <map>
#include <string>
#include <vector>

#include "engine/Content/DataAsset.h"

namespace engine {
class FieldReader;
}

namespace game {

class ProgressListSO;

struct PriceItem {
  std::string Progress;
  std::vector<int> Costs{10};  ///< Costs[i]: price of level i + 1 (>= 0; 0 is free).
  void Load(engine::FieldReader& r);
  /// Ordinal order of Progress; a row equals itself and sorts after a missing one.
  int CompareTo(const PriceItem* other) const;
};

class PriceListSO final : public engine::DataAsset {
 public:
  void Load(engine::FieldReader& r) override;

  int StartMoney = 10;  ///< Money of a new save (>= 0).

  /// First row for `progress`, or null.
  const PriceItem* GetItem(const std::string& progress) const;
  int GetItemsCount() const { return static_cast<int>(_items.size()); }
  std::vector<PriceItem>& Items() { return _items; }

  /// Design-tool import of a balance table (progress → costs). In test mode only reports the
  /// differences as warnings; otherwise replaces the costs. Returns whether any price differs.
  bool LoadPricesFromBalanceTable(const std::map<std::string, std::vector<int>>& prices, bool isTest);
  /// Editor tool: with `areYouSure`, appends a row costing [10] for each progress of `list`
  /// that has none yet.
  void FillWithProgresses(const ProgressListSO& list, bool areYouSure);

 private:
  std::vector<PriceItem> _items;
};

/// The price a quest step of level `level` asks for (index clamped), 0 when there is no row.
int QuestStepPrice(const PriceListSO& prices, const std::string& progress, int level);

}  // namespace game
