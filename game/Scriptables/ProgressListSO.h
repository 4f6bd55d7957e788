#pragma once
// The designers' catalogue of progress names. Nothing reads it in play; the editor operations
// keep it and the tables' FillWithProgresses add a row for each name.

#include <string>
#include <vector>

#include "engine/Content/DataAsset.h"

namespace game {

struct ProgressItem {
  std::string ProgressName;

  /// Ordinal order of ProgressName; an item equals itself and sorts after a missing one.
  int CompareTo(const ProgressItem* other) const;
  bool operator<(const ProgressItem& other) const { return CompareTo(&other) < 0; }

  void Load(engine::FieldReader& r);
};

class ProgressListSO final : public engine::DataAsset {
 public:
  void Load(engine::FieldReader& r) override;

  /// The first item named exactly `progressName`, or null.
  const ProgressItem* GetInfo(const std::string& progressName) const;

  // Editor operations.
  void Add(const std::string& name);
  /// Removes the first item of that name.
  void Remove(const std::string& name);
  /// Renames the first item named `from`.
  void Replace(const std::string& from, const std::string& to);
  /// Ordinal order of the names (equal names keep their order).
  void Sort();

  std::vector<ProgressItem> Items;  ///< The catalogue, in designer order.
};

}  // namespace game
