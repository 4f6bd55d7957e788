/*
 * Reduces a save to two totals in stages, each of which must hold before the next runs; the first
 * that fails fills the error and leaves the result not ok, with both totals 0.
 */
#include "sim/SavedMoney.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Content/JsonNesting.h"
#include "engine/Services/Base64.h"

namespace sim {

SavedMoney ReadSavedMoney(const std::filesystem::path& dataDir, const std::vector<std::string>& pileIds) {
  SavedMoney out;
  const std::filesystem::path file = dataDir / "settings.data";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.error = "cannot read '" + file.string() + "'";
    return out;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  const std::optional<std::string> json = engine::Base64::Decode(text.str(), &why);
  if (!json) {
    out.error = "'" + file.string() + "' is not Base64: " + why;
    return out;
  }
  // Checked ahead of the parse, so text refused here is never built into a document.
  if (const std::string deep = engine::JsonNestingError(*json); !deep.empty()) {
    out.error = "'" + file.string() + "': " + deep;
    return out;
  }
  // With exceptions off, malformed text yields a discarded value, which is no object and so fails
  // the next check.
  const nlohmann::json doc = nlohmann::json::parse(*json, nullptr, false);
  if (!doc.is_object()) {
    out.error = "'" + file.string() + "' does not hold a JSON object";
    return out;
  }
  // The current level's record: element `level` of `levelData` (a record not written yet is a new
  // level's, with nothing in it).
  long long level = 0;
  // A missing or non-integer level stays 0 and selects the first record.
  if (auto l = doc.find("level"); l != doc.end() && l->is_number_integer()) level = l->get<long long>();
  const auto records = doc.find("levelData");
  if (records == doc.end() || !records->is_array() || level < 0) {
    out.error = "'" + file.string() + "' has no levelData list";
    return out;
  }
  // From here gaps count as 0, not as errors: level 2 with two records returns ok with both totals
  // 0.
  out.ok = true;
  if (static_cast<std::size_t>(level) >= records->size()) return out;
  const nlohmann::json& record = (*records)[static_cast<std::size_t>(level)];
  if (!record.is_object()) return out;
  if (auto money = record.find("Money"); money != record.end() && money->is_number_integer())
    out.balance = money->get<long long>();
  // Saved amounts a=30, b=12 with ids a, b, c give 42; an id listed twice would count twice.
  if (auto stores = record.find("Warehouses"); stores != record.end() && stores->is_object())
    for (const std::string& id : pileIds)
      if (auto amount = stores->find(id); amount != stores->end() && amount->is_number_integer())
        out.inPiles += amount->get<long long>();
  return out;
}

}  // namespace sim
