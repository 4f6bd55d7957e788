#include "game/Save/SaveFile.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {

// Floats as 32-bit numbers, so 0.1f prints as 0.1; members in insertion order.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

[[noreturn]] void Bad(const std::string& where, const char* expected) {
  throw std::runtime_error("'" + where + "': expected " + expected);
}

std::int32_t ReadInt(const Json& j, const std::string& where) {
  if (j.is_number_integer() || j.is_number_unsigned()) return static_cast<std::int32_t>(j.get<std::int64_t>());
  if (j.is_number_float()) return static_cast<std::int32_t>(j.get<float>());
  Bad(where, "an integer");
}
float ReadFloat(const Json& j, const std::string& where) {
  if (j.is_number()) return j.get<float>();
  Bad(where, "a number");
}
bool ReadBool(const Json& j, const std::string& where) {
  if (j.is_boolean()) return j.get<bool>();
  Bad(where, "true or false");
}
std::optional<std::string> ReadString(const Json& j, const std::string& where) {
  if (j.is_null()) return std::nullopt;
  if (j.is_string()) return j.get<std::string>();
  Bad(where, "a string or null");
}

// A list read with `item` per element. A null list reads as empty: the game never holds a
// missing list, and a file that says null must not leave one behind.
template <class T, class F>
void ReadList(const Json& j, const std::string& where, std::vector<T>& out, F&& item) {
  out.clear();
  if (j.is_null()) return;
  if (!j.is_array()) Bad(where, "an array");
  for (std::size_t i = 0; i < j.size(); ++i) out.push_back(item(j[i], where + "[" + std::to_string(i) + "]"));
}

void ReadMap(const Json& j, const std::string& where, OrderedIntMap& out) {
  if (j.is_null()) {
    out.Clear();
    return;
  }
  if (!j.is_object()) Bad(where, "an object of integers");
  for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = ReadInt(it.value(), where + "." + it.key());
}

template <class Record, class F>
void ReadRecord(const Json& j, const std::string& where, Record& r, F&& member) {
  if (!j.is_object()) Bad(where, "an object");
  for (auto it = j.begin(); it != j.end(); ++it) member(r, it.key(), it.value(), where + "." + it.key());
}

std::vector<std::string> ReadStrings(const Json& j, const std::string& where) {
  std::vector<std::string> out;
  ReadList(j, where, out, [](const Json& e, const std::string& w) {
    auto s = ReadString(e, w);
    return s ? *s : std::string();
  });
  return out;
}

AdsData ReadAds(const Json& j, const std::string& where) {
  AdsData a;
  ReadRecord(j, where, a, [](AdsData& r, const std::string& k, const Json& v, const std::string& w) {
    if (k == "RvIndex") r.RvIndex = ReadInt(v, w);
    else if (k == "InterIndex") r.InterIndex = ReadInt(v, w);
    else if (k == "InterStartDelay") r.InterStartDelay = ReadFloat(v, w);
    else if (k == "BannerStartDelay") r.BannerStartDelay = ReadFloat(v, w);
    else if (k == "ShownPlacements") r.ShownPlacements = ReadStrings(v, w);
  });
  return a;
}

LevelData ReadLevel(const Json& j, const std::string& where) {
  LevelData d;
  if (j.is_null()) return d;
  ReadRecord(j, where, d, [](LevelData& r, const std::string& k, const Json& v, const std::string& w) {
    if (k == "Money") r.Money = ReadInt(v, w);
    else if (k == "Quest") r.Quest = ReadString(v, w);
    else if (k == "QuestIndex") r.QuestIndex = ReadInt(v, w);
    else if (k == "QuestPendingRewards") ReadList(v, w, r.QuestPendingRewards, ReadInt);
    else if (k == "CompletedQuests") r.CompletedQuests = ReadStrings(v, w);
    else if (k == "FailedQuests") r.FailedQuests = ReadStrings(v, w);
    else if (k == "Warehouses") ReadMap(v, w, r.Warehouses);
    else if (k == "Progress") ReadMap(v, w, r.Progress);
    else if (k == "SentQuestsEvents")
      ReadList(v, w, r.SentQuestsEvents, [](const Json& e, const std::string& ew) {
        SentQuests s;
        if (e.is_null()) return s;
        ReadRecord(e, ew, s, [](SentQuests& q, const std::string& qk, const Json& qv, const std::string& qw) {
          if (qk == "MainName") q.MainName = ReadString(qv, qw);
          else if (qk == "SubName") q.SubName = ReadString(qv, qw);
          else if (qk == "IsCompleteSent") q.IsCompleteSent = ReadBool(qv, qw);
        });
        return s;
      });
    else if (k == "PlayerLevelItems")
      ReadList(v, w, r.PlayerLevelItems, [](const Json& e, const std::string& ew) {
        PlayerLevelItem p;
        if (e.is_null()) return p;
        ReadRecord(e, ew, p, [](PlayerLevelItem& q, const std::string& qk, const Json& qv, const std::string& qw) {
          if (qk == "Progress") q.Progress = ReadString(qv, qw);
          else if (qk == "Level") q.Level = ReadInt(qv, qw);
        });
        return p;
      });
    else if (k == "Stars") r.Stars = ReadInt(v, w);
    else if (k == "Students")
      ReadList(v, w, r.Students, [](const Json& e, const std::string& ew) {
        StudentSaveInfo s;
        if (e.is_null()) return s;
        ReadRecord(e, ew, s, [](StudentSaveInfo& q, const std::string& qk, const Json& qv, const std::string& qw) {
          if (qk == "Faculty") q.Faculty = static_cast<FacultyType>(ReadInt(qv, qw));
          else if (qk == "VisitedActivities")
            ReadList(qv, qw, q.VisitedActivities,
                     [](const Json& a, const std::string& aw) { return static_cast<StudentActivityType>(ReadInt(a, aw)); });
        });
        return s;
      });
    else if (k == "SelectedFaculties")
      ReadList(v, w, r.SelectedFaculties,
               [](const Json& e, const std::string& ew) { return static_cast<FacultyType>(ReadInt(e, ew)); });
  });
  return d;
}

Json StringOrNull(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

Json WriteMap(const OrderedIntMap& m) {
  Json j = Json::object();
  for (auto& [k, v] : m) j[k] = v;
  return j;
}

Json WriteLevel(const LevelData& d) {
  Json j = Json::object();
  j["Money"] = d.Money;
  j["Quest"] = StringOrNull(d.Quest);
  j["QuestIndex"] = d.QuestIndex;
  j["QuestPendingRewards"] = d.QuestPendingRewards;
  j["CompletedQuests"] = d.CompletedQuests;
  j["FailedQuests"] = d.FailedQuests;
  j["Warehouses"] = WriteMap(d.Warehouses);
  j["Progress"] = WriteMap(d.Progress);
  Json sent = Json::array();
  for (auto& s : d.SentQuestsEvents)
    sent.push_back(Json{{"MainName", StringOrNull(s.MainName)}, {"SubName", StringOrNull(s.SubName)}, {"IsCompleteSent", s.IsCompleteSent}});
  j["SentQuestsEvents"] = sent;
  Json items = Json::array();
  for (auto& p : d.PlayerLevelItems) items.push_back(Json{{"Progress", StringOrNull(p.Progress)}, {"Level", p.Level}});
  j["PlayerLevelItems"] = items;
  j["Stars"] = d.Stars;
  Json students = Json::array();
  for (auto& s : d.Students) {
    Json visited = Json::array();
    for (auto a : s.VisitedActivities) visited.push_back(static_cast<std::int32_t>(a));
    students.push_back(Json{{"Faculty", static_cast<std::int32_t>(s.Faculty)}, {"VisitedActivities", visited}});
  }
  j["Students"] = students;
  Json faculties = Json::array();
  for (auto f : d.SelectedFaculties) faculties.push_back(static_cast<std::int32_t>(f));
  j["SelectedFaculties"] = faculties;
  return j;
}

}  // namespace

// ---- OrderedIntMap ----------------------------------------------------------------------

std::int32_t OrderedIntMap::Get(std::string_view key, std::int32_t fallback) const {
  for (auto& [k, v] : _items)
    if (k == key) return v;
  return fallback;
}
bool OrderedIntMap::Contains(std::string_view key) const {
  return std::any_of(_items.begin(), _items.end(), [&](auto& p) { return p.first == key; });
}
std::int32_t& OrderedIntMap::operator[](std::string_view key) {
  for (auto& [k, v] : _items)
    if (k == key) return v;
  _items.emplace_back(std::string(key), 0);
  return _items.back().second;
}
bool OrderedIntMap::Remove(std::string_view key) {
  auto it = std::find_if(_items.begin(), _items.end(), [&](auto& p) { return p.first == key; });
  if (it == _items.end()) return false;
  _items.erase(it);
  return true;
}

// ---- SaveFile ---------------------------------------------------------------------------

// Registered before it loads, so anything the load reaches that asks for the save gets this one.
SaveFile& SaveFile::Instance() {
  engine::ServiceRegistry& services = engine::Engine::Current().Services();
  if (SaveFile* save = services.Find<SaveFile>()) return *save;
  std::shared_ptr<SaveFile> made(new SaveFile());
  services.Set(made, engine::ServiceLayer::Game);
  made->LoadFromDisk();
  return *made;
}

void SaveFile::DestroyInstance() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->Services().Remove<SaveFile>();
}
bool SaveFile::HasInstance() { return FindGameService<SaveFile>() != nullptr; }

std::string SaveFile::ToJsonText() const {
  Json j = Json::object();
  j["level"] = level;
  if (adsData) {
    Json a = Json::object();
    a["RvIndex"] = adsData->RvIndex;
    a["InterIndex"] = adsData->InterIndex;
    a["InterStartDelay"] = adsData->InterStartDelay;
    a["BannerStartDelay"] = adsData->BannerStartDelay;
    a["ShownPlacements"] = adsData->ShownPlacements;
    j["adsData"] = a;
  } else {
    j["adsData"] = nullptr;
  }
  j["playMinutes"] = playMinutes;
  j["playTimer"] = playTimer;
  j["checkPoint"] = checkPoint;
  Json levels = Json::array();
  for (auto& d : levelData) levels.push_back(WriteLevel(d));
  j["levelData"] = levels;
  return j.dump(2);
}

void SaveFile::ApplyJsonText(std::string_view text) {
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (!j.is_object()) throw std::runtime_error("the document is not a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "level") level = ReadInt(v, k);
    else if (k == "adsData") adsData = v.is_null() ? std::nullopt : std::optional<AdsData>(ReadAds(v, k));
    else if (k == "playMinutes") playMinutes = ReadInt(v, k);
    else if (k == "playTimer") playTimer = ReadFloat(v, k);
    else if (k == "checkPoint") checkPoint = ReadInt(v, k);
    else if (k == "levelData") {
      ReadList(v, k, levelData, ReadLevel);
      _cachedLevelData = -1;
    }
    // Members written by other builds or tools carry no meaning here.
  }
}

void SaveFile::LoadFromDisk() {
  engine::Files& files = engine::Files::Get();
  const std::string folder = files.PersistentDataPath().string();
  if (_jsonPath.empty()) _jsonPath = folder + "/settings.json";
  if (_base64Path.empty()) _base64Path = folder + "/settings.data";

  if (files.Exists(_jsonPath)) {
    bool written = false;
    try {
      std::string error;
      auto text = files.ReadAllText(_jsonPath, &error);
      if (!text) throw std::runtime_error(error);
      ApplyJsonText(*text);
      written = SaveToDefaultPath(false);
      if (!written) throw std::runtime_error("cannot write " + _base64Path);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string(kLoadFailed) + e.what());
      if (!written) written = SaveToDefaultPath(false);
    }
    // The old file goes only once its content is safe in the new one.
    if (written)
      files.Delete(_jsonPath);
    else
      engine::Log::Warning("Keeping " + _jsonPath + ": the save could not be written to " + _base64Path);
  } else {
    bool loaded = false;
    if (files.Exists(_base64Path)) {
      try {
        std::string error;
        auto text = files.ReadAllText(_base64Path, &error);
        if (!text) throw std::runtime_error(error);
        auto json = engine::Base64::Decode(*text, &error);
        if (!json) throw std::runtime_error(error);
        ApplyJsonText(*json);
        loaded = true;
      } catch (const std::exception& e) {
        engine::Log::Error(std::string(kLoadFailed) + e.what());
      }
    }
    if (!loaded) SaveToDefaultPath(false);
  }
  if (!adsData) adsData = AdsData{};
}

bool SaveFile::SaveToDefaultPath(bool) {
  std::string error;
  if (engine::Files::Get().WriteAllText(_base64Path, engine::Base64::Encode(ToJsonText()), &error)) return true;
  engine::Log::Error("Save writing failed: " + error);
  return false;
}

LevelData& SaveFile::GetLevelData() {
  if (_cachedLevelData < 0 || _cachedLevelData >= static_cast<int>(levelData.size())) {
    engine::Log::Error(std::string(kCachedNull));
    CreateCachedLevelData();
  }
  return levelData[static_cast<std::size_t>(_cachedLevelData)];
}

void SaveFile::CreateCachedLevelData() {
  // A negative level (a hand-edited file) would index nothing; treat it as the first level.
  if (level < 0) level = 0;
  while (static_cast<int>(levelData.size()) < level + 1) levelData.emplace_back();
  _cachedLevelData = level;
}

bool SaveFile::IsNewSave() {
  LevelData& d = GetLevelData();
  return d.Money == 0 && d.CompletedQuests.empty() && d.Progress.Empty() && checkPoint == 0;
}

std::int32_t SaveFile::GetProgress(std::string_view p) { return GetLevelData().Progress.Get(p, 0); }

void SaveFile::AddProgress(std::string_view p) { GetLevelData().Progress[p] += 1; }

void SaveFile::AddToWarehouse(std::string_view index) { GetLevelData().Warehouses[index] += 1; }

void SaveFile::RemoveFromWarehouse(std::string_view index) {
  OrderedIntMap& w = GetLevelData().Warehouses;
  if (!w.Contains(index)) return;
  if (--w[index] <= 0) w.Remove(index);
}

void SaveFile::Clear() {
  level = 0;
  playMinutes = 0;
  playTimer = 0;
  checkPoint = 0;
  levelData.clear();
  _cachedLevelData = -1;
  adsData = AdsData{};
}

}  // namespace game
