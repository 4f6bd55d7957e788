#pragma once
// The game's save as it lies on disk (settings.data: Base64 of the JSON document), told in the
// words of the window game's closing log line ("money 57, keys 0, warehouses 12, 3 students,
// faculties [0 2], 14 progress entries"), so a test can hold what the game had against what it
// wrote.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Services/Base64.h"

namespace apptest {

/// The current level's record of the save in `dataDir`; "unreadable: …" when there is none.
inline std::string DescribeSaveOnDisk(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "settings.data");
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  const auto bytes = engine::Base64::Decode(text.str(), &why);
  if (!bytes) return "unreadable: " + why;
  const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
  const int level = doc.is_object() ? doc.value("level", 0) : 0;
  if (!doc.is_object() || !doc["levelData"].is_array() || doc["levelData"].size() <= static_cast<std::size_t>(level))
    return "unreadable: no level record";
  const nlohmann::json& r = doc["levelData"][static_cast<std::size_t>(level)];
  long long stored = 0;
  const nlohmann::json warehouses = r.value("Warehouses", nlohmann::json::object());  // items() needs it named
  for (const auto& [id, amount] : warehouses.items()) stored += amount.get<long long>();
  std::string faculties;
  for (const auto& f : r.value("SelectedFaculties", nlohmann::json::array()))
    faculties += (faculties.empty() ? "" : " ") + std::to_string(f.get<int>());
  return "money " + std::to_string(r.value("Money", 0)) + ", keys " + std::to_string(r.value("Stars", 0)) +
         ", warehouses " + std::to_string(stored) + ", " +
         std::to_string(r.value("Students", nlohmann::json::array()).size()) + " students, faculties [" + faculties +
         "], " + std::to_string(r.value("Progress", nlohmann::json::object()).size()) + " progress entries";
}

/// What the closing line of a game's log says the save holds ("" when the log has no such line).
inline std::string SaveHeldAtClose(const std::string& log) {
  const std::string lead = "magicschool: the save holds ";
  const auto at = log.find(lead);
  if (at == std::string::npos) return {};
  const auto from = at + lead.size();
  return log.substr(from, log.find('\n', from) - from);
}

}  // namespace apptest
