#include "game/Save/WorldDigest.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "game/Backpack/DropZones/BaseStack.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/EnterTable.h"
#include "game/Level/ExitTable.h"
#include "game/Level/LevelProgress.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/Quest.h"
#include "game/Quests/QuestsController.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Workers/BaseWorker.h"
#include "game/Utils/GameTypes.h"

// What the digest reads, and why from there:
// - money and keys: the balances' assets (what the HUD shows and purchases test);
// - piles: each pile's amount by its save id (the amount a touch would credit; coins in flight
//   carry nothing, so they are not looked at);
// - plates: each plate's level by its progress name;
// - stations (faculty and activity rooms, the enter and exit tables) and workers: whether their
//   objects are active in the scene; every room's seats: how many of its spots are active;
// - faculty rooms: the faculty each was given;
// - students: those the school holds a save record for (admitted, not gone through the exit
//   table), counted by their record's faculty (an admitted student wears it only once its hat
//   ceremony is over), sorted visited activities and whether they have begun to leave (below).
//   Where a student is (led, walking, in an activity room, queued) and its current wish are left
//   out: a restart seats it in a room of its faculty. Those on the train or in the entry queue
//   have no record yet and are not counted;
// - the quest line: the controller's current quest and step, the running quest number, the done
//   steps; the player level and its counted milestones;
// - the progress counters and the chosen faculties, which the game keeps in the save's record in
//   memory (every component reads them there), so that record is their live state.
// Left out on purpose: plates on offer (a reveal waits its turn on the reveal queue, a restart
// shows what is due at once), windows (the faculty and level-up windows are not reopened), play
// time, analytics records.

namespace game {

namespace {

// The assets the balances live in (content/assets/Money.json, Keys.json).
constexpr std::string_view kMoneyAsset = "Money";
constexpr std::string_view kKeysAsset = "Keys";

// Makes `world` current for the read and gives the caller's engine back afterwards.
class CurrentWorld {
 public:
  explicit CurrentWorld(engine::Engine& world) : _was(engine::Engine::TryCurrent()) { world.MakeCurrent(); }
  ~CurrentWorld() {
    if (_was) _was->MakeCurrent();
  }
  CurrentWorld(const CurrentWorld&) = delete;
  CurrentWorld& operator=(const CurrentWorld&) = delete;

 private:
  engine::Engine* _was;
};

template <class E>
std::string NameOf(E value) {
  const auto names = EnumNames(value);
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? std::string(names[index]) : std::to_string(static_cast<int>(value));
}

std::string PathOf(const engine::GameObject& go) {
  std::string path = go.GetName();
  for (const engine::GameObject* parent = go.ParentObject(); parent; parent = parent->ParentObject())
    path = parent->GetName() + "/" + path;
  return path;
}

// Object paths made unique in creation order: the second object at a path is "path#2".
class Paths {
 public:
  std::string Of(const engine::GameObject& go) {
    auto known = _byObject.find(&go);
    if (known != _byObject.end()) return known->second;
    std::string path = PathOf(go);
    const int seen = ++_count[path];
    if (seen > 1) path += "#" + std::to_string(seen);
    _byObject.emplace(&go, path);
    return path;
  }

 private:
  std::map<const engine::GameObject*, std::string> _byObject;
  std::map<std::string, int> _count;
};

template <class T>
std::string Joined(const std::vector<T>& items) {
  std::string out;
  for (const T& item : items) {
    if (!out.empty()) out += ",";
    if constexpr (std::is_enum_v<T>)
      out += NameOf(item);
    else
      out += item;
  }
  return out;
}

// Every object of the world in creation order, whatever component it holds, once.
template <class T>
std::vector<T*> AllOf(const engine::Engine& world) {
  return world.FindObjectsOfType<T>(true);
}

void AddBalances(engine::Engine& world, std::map<std::string, std::string>& lines) {
  engine::AssetDatabase& assets = engine::AssetDatabase::Of(world);
  if (assets.Contains(kMoneyAsset))
    if (auto* money = dynamic_cast<MoneySO*>(assets.Find(kMoneyAsset))) lines["money"] = std::to_string(money->Value());
  if (assets.Contains(kKeysAsset))
    if (auto* keys = dynamic_cast<KeysSO*>(assets.Find(kKeysAsset))) lines["keys"] = std::to_string(keys->Value());
}

void AddPilesAndPlates(const engine::Engine& world, std::map<std::string, std::string>& lines) {
  for (auto* pile : AllOf<BaseStack<MoneySO>>(world))
    lines["pile." + pile->GetId()] = std::to_string(pile->SavedStack());
  for (auto* pile : AllOf<BaseStack<KeysSO>>(world))
    lines["pile." + pile->GetId()] = std::to_string(pile->SavedStack());
  for (auto* plate : AllOf<UpgradePlate>(world)) lines["plate." + plate->Progress()] = std::to_string(plate->Level());
}

void AddStationsAndWorkers(const engine::Engine& world, std::map<std::string, std::string>& lines) {
  Paths paths;
  auto active = [](const engine::Component& c) { return c.GetGameObject().ActiveInHierarchy() ? "1" : "0"; };
  for (auto* room : AllOf<BaseStudentActivity>(world)) {
    const std::string path = paths.Of(room->GetGameObject());
    lines["station." + path] = active(*room);
    lines["seats." + path] = std::to_string(room->GetSlots());
    if (auto* faculty = dynamic_cast<StudentRoom*>(room))
      lines["faculty." + path] = faculty->HasInit() ? NameOf(faculty->Faculty()) : "none";
  }
  for (auto* table : AllOf<EnterTable>(world)) lines["station." + paths.Of(table->GetGameObject())] = active(*table);
  for (auto* table : AllOf<ExitTable>(world)) lines["station." + paths.Of(table->GetGameObject())] = active(*table);
  for (auto* worker : AllOf<BaseWorker>(world)) lines["worker." + paths.Of(worker->GetGameObject())] = active(*worker);
}

// A student has begun to leave once it was taken from its room with the wish Exit (its tip is
// paid then): it follows a leader or walks on its own, holding no seat. Its record says so with the
// leaving mark (Exit among its visited activities); a taken leaver read without the mark counts
// as marked here, so a record that lost its mark differs from the world that wrote it.
bool IsLeaving(Student& student) {
  if (student.ActivityType() != StudentActivityType::Exit) return false;
  if (student.GetLeader()) return true;
  const StudentRoom* room = student.GetRoom();
  return !room || !room->SpotOf(student);
}

void AddStudents(const engine::Engine& world, std::map<std::string, std::string>& lines) {
  std::map<std::string, int> counts;
  for (auto* manager : AllOf<StudentsManager>(world))
    for (Student* student : manager->GetStudents()) {
      if (!student->HasSaveRecord()) continue;
      std::vector<StudentActivityType> visited = student->SaveInfo().VisitedActivities;
      if (IsLeaving(*student) && std::find(visited.begin(), visited.end(), StudentActivityType::Exit) == visited.end())
        visited.push_back(StudentActivityType::Exit);
      std::sort(visited.begin(), visited.end());
      ++counts["students." + NameOf(student->SaveInfo().Faculty) + "[" + Joined(visited) + "]"];
    }
  for (const auto& [key, n] : counts) lines[key] = std::to_string(n);
}

void AddQuestsAndLevel(const engine::Engine& world, std::map<std::string, std::string>& lines) {
  if (auto* quests = world.FindObjectOfType<QuestsController>(true)) {
    const Quest* quest = quests->CurrentQuest();
    const QuestData* step = quests->CurrentQuestData();
    lines["quest.current"] = quest ? quest->Name() : "none";
    lines["quest.step"] = step ? step->Name : "none";
  }
  if (auto* level = world.FindObjectOfType<LevelProgress>(true)) {
    lines["level.player"] = std::to_string(level->PlayerLevel());
    lines["level.milestones"] = std::to_string(level->CountedMilestones());
  }
}

void AddSavedRecord(std::map<std::string, std::string>& lines) {
  if (!SaveFile::HasInstance()) return;
  SaveFile& save = SaveFile::Instance();
  lines["quest.saved"] = save.quest().value_or("null");
  lines["quest.index"] = std::to_string(save.questIndex());
  lines["quest.done"] = Joined(save.completedQuests());
  for (const auto& [name, value] : save.progress()) lines["progress." + name] = std::to_string(value);
  lines["faculties"] = Joined(save.selectedFaculties());
}

}  // namespace

std::string WorldDigest(engine::Engine& world) {
  CurrentWorld current(world);
  std::map<std::string, std::string> lines;
  AddBalances(world, lines);
  AddPilesAndPlates(world, lines);
  AddStationsAndWorkers(world, lines);
  AddStudents(world, lines);
  AddQuestsAndLevel(world, lines);
  AddSavedRecord(lines);
  std::string out;
  for (const auto& [key, value] : lines) out += key + "=" + value + "\n";
  return out;
}

std::string DigestDiff(const std::string& before, const std::string& after) {
  auto split = [](const std::string& text) {
    std::map<std::string, std::string> byKey;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      byKey[line.substr(0, eq)] = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
    return byKey;
  };
  const auto a = split(before), b = split(after);
  std::map<std::string, std::string> keys;
  for (const auto& [k, v] : a) keys[k];
  for (const auto& [k, v] : b) keys[k];
  std::string out;
  for (const auto& [key, unused] : keys) {
    const auto x = a.find(key), y = b.find(key);
    if (x != a.end() && y != b.end() && x->second == y->second) continue;
    if (x != a.end()) out += "- " + key + "=" + x->second + "\n";
    if (y != b.end()) out += "+ " + key + "=" + y->second + "\n";
  }
  return out;
}

}  // namespace game
