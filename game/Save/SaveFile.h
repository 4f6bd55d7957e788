#pragma once
// Everything the game remembers between runs, in memory, with the one file format that holds it:
// `settings.data` (Base64 of the UTF-8 of the indented JSON) in the persistent folder, and the
// one-time migration of an older `settings.json`. One per engine (a service of its world), loaded
// from that engine's persistent folder on first use; written only by SaveToDefaultPath(), at the
// moments the game decides. A component reaches it with Of(*this); hosts and tests with Instance().

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/Utils/GameTypes.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace game {

/// Ad pacing record; kept and written back, read by nothing.
struct AdsData {
  std::int32_t RvIndex = 0;
  std::int32_t InterIndex = 0;
  float InterStartDelay = 0;
  float BannerStartDelay = 0;
  std::vector<std::string> ShownPlacements;
};

struct SentQuests {
  std::optional<std::string> MainName;
  std::optional<std::string> SubName;
  bool IsCompleteSent = false;
};

struct StudentSaveInfo {
  FacultyType Faculty = FacultyType::Blue;
  std::vector<StudentActivityType> VisitedActivities;
};

struct PlayerLevelItem {
  std::optional<std::string> Progress;
  std::int32_t Level = 1;
};

/// A string-keyed map that keeps the order keys were added in (as the file lists them). Looking a
/// key up, adding and removing one take the same time however many keys there are: a save may hold
/// tens of thousands, and the game looks counters up every frame.
class OrderedIntMap {
 public:
  OrderedIntMap() = default;
  OrderedIntMap(const OrderedIntMap& other);
  OrderedIntMap& operator=(const OrderedIntMap& other);
  OrderedIntMap(OrderedIntMap&&) noexcept = default;  // the list's nodes, and so the index, move along
  OrderedIntMap& operator=(OrderedIntMap&&) noexcept = default;

  std::int32_t Get(std::string_view key, std::int32_t fallback = 0) const;
  bool Contains(std::string_view key) const;
  std::int32_t& operator[](std::string_view key);  // adds the key with 0 when absent
  bool Remove(std::string_view key);
  void Clear();
  bool Empty() const { return _items.empty(); }
  std::size_t Size() const { return _items.size(); }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  using Items = std::list<std::pair<std::string, std::int32_t>>;
  Items _items;                                                  // in the order added
  std::unordered_map<std::string_view, Items::iterator> _index;  // keys view the strings in _items
};

/// The state of one level.
struct LevelData {
  std::int32_t Money = 0;
  std::optional<std::string> Quest;  ///< null before the quest line starts
  std::int32_t QuestIndex = 0;
  std::vector<std::int32_t> QuestPendingRewards;
  std::vector<std::string> CompletedQuests;
  std::vector<std::string> FailedQuests;
  OrderedIntMap Warehouses;  ///< stored amounts by grid or pile id
  OrderedIntMap Progress;    ///< named progress counters
  std::vector<SentQuests> SentQuestsEvents;
  std::vector<PlayerLevelItem> PlayerLevelItems;
  std::int32_t Stars = 0;  ///< keys balance
  std::vector<StudentSaveInfo> Students;
  std::vector<FacultyType> SelectedFaculties;
};

class SaveFile {
 public:
  static constexpr std::string_view kLoadFailed = "Save loading failed, creating new save. Error: ";
  static constexpr std::string_view kCachedNull = "Cached level data is null for some reason";

  /// `world`'s save (a per-engine service); created, and loaded from that engine's persistent
  /// folder, on first use. It goes with its engine, after every object is destroyed.
  static SaveFile& Instance(engine::Engine& world);
  /// The save of the component's own world (its object's engine).
  static SaveFile& Of(const engine::Component& component);
  /// The current engine's save: for hosts and tests.
  static SaveFile& Instance();
  /// Forgets the current engine's save; the next Instance() loads again from disk (a test that
  /// checks what a later start reads).
  static void DestroyInstance();
  static bool HasInstance();

  // Saved members, in file order.
  std::int32_t level = 0;
  std::optional<AdsData> adsData;
  std::int32_t playMinutes = 0;
  float playTimer = 0;
  std::int32_t checkPoint = 0;
  std::vector<LevelData> levelData;
  /// The player's setting: the music is muted. Written only while true (after the six members),
  /// so a save that never muted it reads and writes as it always did; a new game (Clear) keeps it.
  bool musicMuted = false;

  // The current level's record, each through GetLevelData().
  std::int32_t& money() { return GetLevelData().Money; }
  std::int32_t& stars() { return GetLevelData().Stars; }
  std::vector<StudentSaveInfo>& students() { return GetLevelData().Students; }
  std::vector<FacultyType>& selectedFaculties() { return GetLevelData().SelectedFaculties; }
  std::vector<PlayerLevelItem>& playerLevelItems() { return GetLevelData().PlayerLevelItems; }
  std::optional<std::string>& quest() { return GetLevelData().Quest; }
  std::int32_t& questIndex() { return GetLevelData().QuestIndex; }
  std::vector<SentQuests>& sentQuestsEvents() { return GetLevelData().SentQuestsEvents; }
  std::vector<std::int32_t>& questPendingRewards() { return GetLevelData().QuestPendingRewards; }
  std::vector<std::string>& completedQuests() { return GetLevelData().CompletedQuests; }
  std::vector<std::string>& failedQuests() { return GetLevelData().FailedQuests; }
  OrderedIntMap& warehouses() { return GetLevelData().Warehouses; }
  OrderedIntMap& progress() { return GetLevelData().Progress; }

  /// Makes sure levelData has a record for `level` and makes it the current one.
  void CreateCachedLevelData();
  bool IsNewSave();
  std::int32_t GetProgress(std::string_view p);
  void AddProgress(std::string_view p);
  void AddToWarehouse(std::string_view index);
  void RemoveFromWarehouse(std::string_view index);
  /// Resets the in-memory state to a new game; the disk follows at the next write.
  void Clear();
  /// Writes settings.data (always; `forceSave` is kept for callers and has no effect).
  /// Returns false when the file could not be written (the reason is logged), or when a save
  /// that failed to load could not be set aside and must not be written over.
  bool SaveToDefaultPath(bool forceSave = false);

  const std::string& JsonPath() const { return _jsonPath; }
  const std::string& Base64Path() const { return _base64Path; }

  // The document, for tests and tools.
  std::string ToJsonText() const;
  /// Applies a JSON document onto this object in file order, all or nothing: on malformed input
  /// (nesting past engine::kMaxJsonDepth included) throws std::runtime_error with a message
  /// naming the member, and nothing of the document is applied.
  void ApplyJsonText(std::string_view text);

 private:
  SaveFile() = default;
  LevelData& GetLevelData();
  void LoadFromDisk();
  bool MigrateJsonFile();
  void LoadBase64File();
  bool FailedToLoad(const std::string& path, const std::string& error);

  engine::Engine* _world = nullptr;  // the engine whose service this is; its Files hold the file
  int _cachedLevelData = -1;         // index into levelData; -1 = not resolved
  std::size_t _savedRecords = 0;     // level records the loaded save held; those past them were made in this run
  std::string _heldBack;             // a save that failed to load and could not be set aside: not written over
  std::string _jsonPath;
  std::string _base64Path;
};

}  // namespace game
