#include "game/Save/SaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/Content/JsonNesting.h"
#include "engine/Core/Component.h"
#include "engine/Core/Log.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {

// A document's objects as read: members in file order, each appended as the parser meets it. The
// ordered map nlohmann offers looks every new key up among those before it, so reading an object
// of n members (a save's tens of thousands of counter names) took n * n / 2 comparisons. A key
// written twice is kept twice and applied twice, in file order: the last value stands, as before.
template <class Key, class T, class Less = std::less<Key>, class Alloc = std::allocator<std::pair<const Key, T>>>
struct FileOrderMap : nlohmann::ordered_map<Key, T, Less, Alloc> {
  using nlohmann::ordered_map<Key, T, Less, Alloc>::ordered_map;
  T& operator[](const Key& key) {  // the parser's one way in
    this->Container::emplace_back(key, T());
    return this->back().second;
  }
};

// Reading parses numbers wide, so that a large number anywhere in the document (in a member no
// one reads, too) parses; each member then checks that its value fits. Writing keeps floats as
// 32-bit numbers, so 0.1f prints as 0.1. Both keep members in file order.
using InJson =
    nlohmann::basic_json<FileOrderMap, std::vector, std::string, bool, std::int64_t, std::uint64_t, long double>;
using OutJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

[[noreturn]] void Bad(const std::string& where, const std::string& problem) {
  throw std::runtime_error("'" + where + "': " + problem);
}

std::string NumberText(const InJson& j) {
  if (j.is_number_unsigned()) return std::to_string(j.get<std::uint64_t>());
  if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9Lg", j.get<long double>());
  return buffer;
}

// ---- one codec per kind of member -------------------------------------------------------
// Codec<T>::Read(json, where, value) applies the document's value onto `value` (throwing with
// `where` on a wrong shape); Codec<T>::Write(value) gives the value's JSON.

template <class T>
struct Codec;

// A record is read and written through its member table, Table<R>::members below.
template <class R, class T>
struct Member {
  const char* name;
  T R::*field;
  void Read(const InJson& j, const std::string& where, R& r) const { Codec<T>::Read(j, where, r.*field); }
  OutJson Write(const R& r) const { return Codec<T>::Write(r.*field); }
};
// Spelled out for compilers without C++20's deduction for aggregates (clang 14, the fuzz build).
template <class R, class T>
Member(const char*, T R::*) -> Member<R, T>;
template <class R>
struct Table;
template <class T>
concept SaveRecord = requires {
  Table<T>::members;
};

// Applies the document's members onto `r` in file order; members the table does not name carry
// no meaning here and are skipped.
template <class R>
void ApplyMembers(const InJson& j, const std::string& where, R& r) {
  if (!j.is_object()) Bad(where, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string at = where.empty() ? key : where + "." + key;
    std::apply([&](const auto&... m) { ((key == m.name && (m.Read(it.value(), at, r), true)) || ...); },
               Table<R>::members);
  }
}
// Copies (`from` an lvalue) or moves every saved member of one record onto another, as its table
// lists them.
template <class R, class From>
void AssignMembers(R& to, From&& from) {
  std::apply([&](const auto&... m) { ((to.*(m.field) = std::forward<From>(from).*(m.field)), ...); },
             Table<R>::members);
}
template <class R>
OutJson WriteMembers(const R& r) {
  OutJson j = OutJson::object();
  std::apply([&](const auto&... m) { ((j[m.name] = m.Write(r)), ...); }, Table<R>::members);
  return j;
}

template <>
struct Codec<std::int32_t> {
  // Whole numbers in the 32-bit range, also when written with a fraction or an exponent (5.0,
  // 1e3); a fraction or a value out of range fails the load instead of wrapping or truncating.
  static void Read(const InJson& j, const std::string& where, std::int32_t& out) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
    constexpr const char* kOutOfRange = " is out of the 32-bit integer range";
    if (j.is_number_unsigned()) {
      if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) Bad(where, NumberText(j) + kOutOfRange);
      out = static_cast<std::int32_t>(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
      const std::int64_t v = j.get<std::int64_t>();
      if (v < kMin || v > kMax) Bad(where, NumberText(j) + kOutOfRange);
      out = static_cast<std::int32_t>(v);
    } else if (j.is_number_float()) {
      const long double v = j.get<long double>();
      if (v != std::trunc(v)) Bad(where, "expected an integer, got " + NumberText(j));
      if (v < kMin || v > kMax) Bad(where, NumberText(j) + kOutOfRange);
      out = static_cast<std::int32_t>(v);
    } else {
      Bad(where, "expected an integer");
    }
  }
  static OutJson Write(std::int32_t v) { return v; }
};

template <>
struct Codec<float> {
  static void Read(const InJson& j, const std::string& where, float& out) {
    if (!j.is_number()) Bad(where, "expected a number");
    const long double v = j.get<long double>();
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
      Bad(where, NumberText(j) + " does not fit a 32-bit float");
    out = static_cast<float>(v);
  }
  static OutJson Write(float v) { return v; }
};

template <>
struct Codec<bool> {
  static void Read(const InJson& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) Bad(where, "expected true or false");
    out = j.get<bool>();
  }
  static OutJson Write(bool v) { return v; }
};

// A string member may be null.
template <>
struct Codec<std::optional<std::string>> {
  static void Read(const InJson& j, const std::string& where, std::optional<std::string>& out) {
    if (j.is_null())
      out.reset();
    else if (j.is_string())
      out = j.get<std::string>();
    else
      Bad(where, "expected a string or null");
  }
  static OutJson Write(const std::optional<std::string>& s) { return s ? OutJson(*s) : OutJson(nullptr); }
};

// An element of a list of strings: null reads as empty, as the game holds no null there.
template <>
struct Codec<std::string> {
  static void Read(const InJson& j, const std::string& where, std::string& out) {
    std::optional<std::string> s;
    Codec<std::optional<std::string>>::Read(j, where, s);
    out = s.value_or(std::string());
  }
  static OutJson Write(const std::string& s) { return s; }
};

// The game's enumerations are stored as their integer values.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
  static void Read(const InJson& j, const std::string& where, E& out) {
    std::int32_t v = 0;
    Codec<std::int32_t>::Read(j, where, v);
    out = static_cast<E>(v);
  }
  static OutJson Write(E v) { return static_cast<std::int32_t>(v); }
};

// A list is replaced by the file's elements, each read onto a fresh value. A null list reads as
// empty: the game never holds a missing list, and a file that says null must not leave one behind.
// An element that fails fails the whole document (ApplyJsonText applies nothing then).
template <class T>
struct Codec<std::vector<T>> {
  static void Read(const InJson& j, const std::string& where, std::vector<T>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) Bad(where, "expected an array");
    for (std::size_t i = 0; i < j.size(); ++i) {
      T item{};
      Codec<T>::Read(j[i], where + "[" + std::to_string(i) + "]", item);
      out.push_back(std::move(item));
    }
  }
  static OutJson Write(const std::vector<T>& list) {
    OutJson j = OutJson::array();
    for (const T& item : list) j.push_back(Codec<T>::Write(item));
    return j;
  }
};

// The maps are filled with the file's pairs in file order; null empties them.
template <>
struct Codec<OrderedIntMap> {
  static void Read(const InJson& j, const std::string& where, OrderedIntMap& out) {
    if (j.is_null()) {
      out.Clear();
      return;
    }
    if (!j.is_object()) Bad(where, "expected an object of integers");
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::int32_t v = 0;
      Codec<std::int32_t>::Read(it.value(), where + "." + it.key(), v);
      out[it.key()] = v;
    }
  }
  static OutJson Write(const OrderedIntMap& m) {
    // Appended as they are: the keys are unique, and the ordered object's own insert looks each
    // one up first (linearly), which made writing a map of n names take n * n / 2 comparisons.
    OutJson j = OutJson::object();
    auto& pairs = static_cast<std::vector<std::pair<const std::string, OutJson>>&>(j.get_ref<OutJson::object_t&>());
    pairs.reserve(m.Size());
    for (auto& [k, v] : m) pairs.emplace_back(k, v);
    return j;
  }
};

// A record read as a list element or a member; a null record reads as a fresh one.
template <SaveRecord R>
struct Codec<R> {
  static void Read(const InJson& j, const std::string& where, R& out) {
    if (j.is_null())
      out = R{};
    else
      ApplyMembers(j, where, out);
  }
  static OutJson Write(const R& r) { return WriteMembers(r); }
};

// The ads record may be null as a whole (a never-saved install writes it so).
template <SaveRecord R>
struct Codec<std::optional<R>> {
  static void Read(const InJson& j, const std::string& where, std::optional<R>& out) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    R fresh{};
    Codec<R>::Read(j, where, fresh);
    out = std::move(fresh);
  }
  static OutJson Write(const std::optional<R>& r) { return r ? Codec<R>::Write(*r) : OutJson(nullptr); }
};

// ---- the member tables: each record's saved members, in file order ----------------------
// A member added to a record is one line here; reading and writing both follow the table.

template <>
struct Table<AdsData> {
  static constexpr std::tuple members{
      Member{"RvIndex", &AdsData::RvIndex},
      Member{"InterIndex", &AdsData::InterIndex},
      Member{"InterStartDelay", &AdsData::InterStartDelay},
      Member{"BannerStartDelay", &AdsData::BannerStartDelay},
      Member{"ShownPlacements", &AdsData::ShownPlacements},
  };
};

template <>
struct Table<SentQuests> {
  static constexpr std::tuple members{
      Member{"MainName", &SentQuests::MainName},
      Member{"SubName", &SentQuests::SubName},
      Member{"IsCompleteSent", &SentQuests::IsCompleteSent},
  };
};

template <>
struct Table<StudentSaveInfo> {
  static constexpr std::tuple members{
      Member{"Faculty", &StudentSaveInfo::Faculty},
      Member{"VisitedActivities", &StudentSaveInfo::VisitedActivities},
  };
};

template <>
struct Table<PlayerLevelItem> {
  static constexpr std::tuple members{
      Member{"Progress", &PlayerLevelItem::Progress},
      Member{"Level", &PlayerLevelItem::Level},
  };
};

template <>
struct Table<LevelData> {
  static constexpr std::tuple members{
      Member{"Money", &LevelData::Money},
      Member{"Quest", &LevelData::Quest},
      Member{"QuestIndex", &LevelData::QuestIndex},
      Member{"QuestPendingRewards", &LevelData::QuestPendingRewards},
      Member{"CompletedQuests", &LevelData::CompletedQuests},
      Member{"FailedQuests", &LevelData::FailedQuests},
      Member{"Warehouses", &LevelData::Warehouses},
      Member{"Progress", &LevelData::Progress},
      Member{"SentQuestsEvents", &LevelData::SentQuestsEvents},
      Member{"PlayerLevelItems", &LevelData::PlayerLevelItems},
      Member{"Stars", &LevelData::Stars},
      Member{"Students", &LevelData::Students},
      Member{"SelectedFaculties", &LevelData::SelectedFaculties},
  };
};

// The document itself: the six saved members of the save.
template <>
struct Table<SaveFile> {
  static constexpr std::tuple members{
      Member{"level", &SaveFile::level},
      Member{"adsData", &SaveFile::adsData},
      Member{"playMinutes", &SaveFile::playMinutes},
      Member{"playTimer", &SaveFile::playTimer},
      Member{"checkPoint", &SaveFile::checkPoint},
      Member{"levelData", &SaveFile::levelData},
  };
};

}  // namespace

// ---- OrderedIntMap ----------------------------------------------------------------------

OrderedIntMap::OrderedIntMap(const OrderedIntMap& other) {
  for (const auto& [k, v] : other._items) (*this)[k] = v;
}
OrderedIntMap& OrderedIntMap::operator=(const OrderedIntMap& other) {
  if (this != &other) {
    OrderedIntMap copy(other);
    *this = std::move(copy);
  }
  return *this;
}
std::int32_t OrderedIntMap::Get(std::string_view key, std::int32_t fallback) const {
  auto it = _index.find(key);
  return it == _index.end() ? fallback : it->second->second;
}
bool OrderedIntMap::Contains(std::string_view key) const { return _index.contains(key); }
std::int32_t& OrderedIntMap::operator[](std::string_view key) {
  if (auto it = _index.find(key); it != _index.end()) return it->second->second;
  _items.emplace_back(std::string(key), 0);
  auto added = std::prev(_items.end());
  _index.emplace(std::string_view(added->first), added);
  return added->second;
}
bool OrderedIntMap::Remove(std::string_view key) {
  auto it = _index.find(key);
  if (it == _index.end()) return false;
  const Items::iterator item = it->second;
  _index.erase(it);  // before the string its key views goes
  _items.erase(item);
  return true;
}
void OrderedIntMap::Clear() {
  _index.clear();
  _items.clear();
}

// ---- SaveFile ---------------------------------------------------------------------------

// Registered before it loads, so anything the load reaches that asks for the save gets this one.
SaveFile& SaveFile::Instance(engine::Engine& world) {
  engine::ServiceRegistry& services = world.Services();
  if (SaveFile* save = services.Find<SaveFile>()) return *save;
  std::shared_ptr<SaveFile> made(new SaveFile());
  made->_world = &world;
  services.Set(made, engine::ServiceLayer::Game);
  made->LoadFromDisk();
  return *made;
}

SaveFile& SaveFile::Of(const engine::Component& component) { return Instance(component.World()); }
SaveFile& SaveFile::Instance() { return Instance(engine::Engine::Current()); }

void SaveFile::DestroyInstance() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->Services().Remove<SaveFile>();
}
bool SaveFile::HasInstance() { return FindGameService<SaveFile>() != nullptr; }

// The player's music setting follows the six members, and only while it is on: a save that never
// muted the music is the file the game always wrote, and an older game reads a newer file.
constexpr const char* kMusicMuted = "musicMuted";

std::string SaveFile::ToJsonText() const {
  OutJson j = WriteMembers(*this);
  if (musicMuted) j[kMusicMuted] = true;
  return j.dump(2);
}

void SaveFile::ApplyJsonText(std::string_view text) {
  if (std::string deep = engine::JsonNestingError(text); !deep.empty()) throw std::runtime_error(deep);
  InJson j;
  try {
    j = InJson::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (!j.is_object()) throw std::runtime_error("the document is not a JSON object");
  // All or nothing: the document is applied onto a copy, which takes this save's place only once
  // every member has read. A member that fails anywhere (deep inside a level record too) leaves
  // this save as it was, so a failed load leaves the new game it started from.
  SaveFile staged;
  AssignMembers(staged, *this);
  ApplyMembers(j, "", staged);
  bool muted = musicMuted;
  if (auto it = j.find(kMusicMuted); it != j.end()) Codec<bool>::Read(*it, kMusicMuted, muted);
  AssignMembers(*this, std::move(staged));
  musicMuted = muted;
  if (j.contains("levelData")) {  // the records the current one pointed into are replaced
    _cachedLevelData = -1;
    _savedRecords = levelData.size();
  }
}

void SaveFile::LoadFromDisk() {
  engine::Files& files = engine::Files::Get(*_world);
  const std::string folder = files.PersistentDataPath().string();
  if (_jsonPath.empty()) _jsonPath = folder + "/settings.json";
  if (_base64Path.empty()) _base64Path = folder + "/settings.data";

  if (!(files.Exists(_jsonPath) && MigrateJsonFile())) LoadBase64File();
  if (!adsData) adsData = AdsData{};
}

// The older file wins over the Base64 one and is read only once: once its content is safe in the
// Base64 file it is deleted. Returns false when it did not load, so the Base64 file is read then.
bool SaveFile::MigrateJsonFile() {
  engine::Files& files = engine::Files::Get(*_world);
  try {
    std::string error;
    auto text = files.ReadAllText(_jsonPath, &error);
    if (!text) throw std::runtime_error(error);
    ApplyJsonText(*text);
  } catch (const std::exception& e) {
    // Set aside, it no longer hides the Base64 file, which loads as usual (or a new save is made).
    // The game never writes settings.json, so it needs no holding back when it cannot be moved.
    FailedToLoad(_jsonPath, e.what());
    return false;
  }
  if (SaveToDefaultPath(false))
    files.Delete(_jsonPath);
  else
    engine::Log::Error("The save was read from " + _jsonPath + " but could not be written to " + _base64Path + "; " +
                       _jsonPath + " is kept and read again next time");
  return true;
}

void SaveFile::LoadBase64File() {
  engine::Files& files = engine::Files::Get(*_world);
  if (files.HasEntry(_base64Path)) {
    try {
      if (!files.Exists(_base64Path)) throw std::runtime_error(_base64Path + " is not a file (a folder?)");
      std::string error;
      auto text = files.ReadAllText(_base64Path, &error);
      if (!text) throw std::runtime_error(error);
      auto json = engine::Base64::Decode(*text, &error);
      if (!json) throw std::runtime_error(_base64Path + ": " + error);
      try {
        ApplyJsonText(*json);
      } catch (const std::exception& e) {
        throw std::runtime_error(_base64Path + ": " + e.what());
      }
      return;  // loaded; nothing to write
    } catch (const std::exception& e) {
      // Nothing of the file was applied (the reading is all or nothing): the game starts new. A
      // file that could not be moved aside is not written over in this run: the new game's
      // progress is worth less than the old save.
      if (!FailedToLoad(_base64Path, e.what())) {
        _heldBack = _base64Path;
        engine::Log::Error("This run's progress is not saved, so as not to write over " + _base64Path);
        return;
      }
    }
  }
  SaveToDefaultPath(false);
}

// A save that failed to load is never written over: it is moved aside as `<file>.broken` (the
// newest one kept) so a player or support can recover it. False when it could not be moved.
bool SaveFile::FailedToLoad(const std::string& path, const std::string& error) {
  engine::Log::Error(std::string(kLoadFailed) + error);
  engine::Files& files = engine::Files::Get(*_world);
  std::string reason;
  // A folder cannot replace a file (nor a file a folder): then the next spare name is used.
  for (int spare = 0; spare < 10; ++spare) {
    const std::string aside = path + ".broken" + (spare ? std::to_string(spare) : std::string());
    if (files.Move(path, aside, &reason)) {
      engine::Log::Warning("The save that failed to load is kept as " + aside);
      return true;
    }
  }
  engine::Log::Error("The save that failed to load cannot be set aside (" + reason + "); " + path + " stays as it is");
  return false;
}

bool SaveFile::SaveToDefaultPath(bool) {
  if (!_heldBack.empty()) {
    engine::Log::Warning("Save writing skipped: " + _heldBack + " failed to load and could not be set aside");
    return false;
  }
  std::string error;
  engine::Files& files = engine::Files::Get(*_world);
  const bool written = files.WriteAllText(_base64Path, engine::Base64::Encode(ToJsonText()), &error);
  // Looked at after the write, which makes a removed folder again: the game in memory is whole,
  // and what it writes now is all the new folder holds.
  if (files.PersistentFolderReplaced())
    engine::Log::Warning("The data folder " + files.PersistentDataPath().string() +
                         " was removed or replaced while the game ran; the game goes on and its save is written "
                         "into the folder now there");
  if (written) return true;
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
  while (levelData.size() <= static_cast<std::size_t>(level)) levelData.emplace_back();
  _cachedLevelData = level;
}

// Checkpoints count the quests completed on any level, so they alone make an old save; but a level
// whose record the save did not hold (an empty list beside a checkpoint) has nothing to play with,
// and without the start money its first gate could never be bought, start after start.
bool SaveFile::IsNewSave() {
  LevelData& d = GetLevelData();
  const bool recordWasSaved = static_cast<std::size_t>(_cachedLevelData) < _savedRecords;
  return d.Money == 0 && d.CompletedQuests.empty() && d.Progress.Empty() && (checkPoint == 0 || !recordWasSaved);
}

std::int32_t SaveFile::GetProgress(std::string_view p) { return GetLevelData().Progress.Get(p, 0); }

void SaveFile::AddProgress(std::string_view p) {
  std::int32_t& count = GetLevelData().Progress[p];
  count = IntExtensions::SaturatingAdd(count, 1);
}

void SaveFile::AddToWarehouse(std::string_view index) {
  std::int32_t& amount = GetLevelData().Warehouses[index];
  amount = IntExtensions::SaturatingAdd(amount, 1);
}

void SaveFile::RemoveFromWarehouse(std::string_view index) {
  OrderedIntMap& w = GetLevelData().Warehouses;
  if (!w.Contains(index)) return;
  // Compared before the decrease: a saved amount at the lowest int would wrap.
  std::int32_t& amount = w[index];
  if (amount <= 1)
    w.Remove(index);
  else
    --amount;
}

void SaveFile::Clear() {
  level = 0;
  playMinutes = 0;
  playTimer = 0;
  checkPoint = 0;
  levelData.clear();
  _cachedLevelData = -1;
  _savedRecords = 0;
  adsData = AdsData{};
}

}  // namespace game
