#pragma once
// Designer overrides of data asset fields for one run (a host's `--set Asset.Field=VALUE`), so a
// balance change is tried without editing content. Each override is put on top of the asset's
// file and read through the asset's own Load, so the field's type, name and limits are checked
// exactly as in content: a value a content file could not hold is refused the same way.
//
//   EnterTableSettings.PassCost=20              a field
//   ActivitySettings.ActivityDuration._min=8    a member of a record field
//   PriceList._items.4.Costs=[100]              an element of a list (from 0), then its member
//
// VALUE is JSON (a number, true, [1, 2], {"_min": 1}, "text"); a bare word is taken as a string.
// Apply them to a world before its scenes load (its components then only ever see the new
// values), and again to an asset read afresh from its file while the game runs.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataAsset;
class Engine;

class ContentOverrides {
 public:
  struct Entry {
    std::string text;               ///< As given: "EnterTableSettings.PassCost=20".
    std::string asset;              ///< "EnterTableSettings" (may hold sub-folders: "Quests/Catalogue").
    std::vector<std::string> path;  ///< {"PassCost"}; a whole number steps into a list.
    std::string value;              ///< The value as JSON text.
  };

  /// Takes one "Asset.Field=VALUE". False with `error` when it is not of that form (an empty
  /// part, an asset name content cannot have, a VALUE that starts as JSON but is not).
  bool Add(std::string_view text, std::string& error);

  bool Empty() const { return _entries.empty(); }
  const std::vector<Entry>& Entries() const { return _entries; }
  /// The overrides as given, in order.
  std::vector<std::string> Texts() const;

  /// Puts every override on its asset in `world`, loading the asset first when nothing asked for
  /// it yet. False with `error` (naming the override, the place and what was expected) when an
  /// asset does not exist or a value is refused; the overrides before it stay applied.
  bool ApplyTo(Engine& world, std::string& error) const;
  /// Puts back the overrides of one asset just read again from its file. True when none name it.
  bool ApplyTo(Engine& world, DataAsset& asset, std::string& error) const;

 private:
  std::vector<Entry> _entries;
};

}  // namespace engine
