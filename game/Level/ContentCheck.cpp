#include "game/Level/ContentCheck.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/FieldReader.h"
#include "engine/Content/SceneCheck.h"
#include "engine/Content/Template.h"
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/EnterTable.h"
#include "game/Level/LevelLoader.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PathPoints.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/Train.h"
#include "game/Level/UpgradeModule.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/QuestListSO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "game/Units/Player.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "game/Utils/DisableOnProgress.h"
#include "game/Utils/EnableOnProgress.h"
#include "game/Utils/EnableTargetsOnProgress.h"

namespace game {

namespace {

// The one progress name the program itself raises (the player level's caller must use it).
const std::string kPlayerLevel = "PlayerLevel";
// A counter anything raises without end (a tally, the player level) reaches any level.
constexpr int kUnbounded = INT_MAX;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }
std::string Number(long long n) { return std::to_string(n); }

template <class T>
std::vector<T*> AllOf(const std::vector<engine::ComponentPlace>& places) {
  std::vector<T*> out;
  for (const engine::ComponentPlace& p : places)
    if (auto* t = dynamic_cast<T*>(p.component)) out.push_back(t);
  return out;
}

template <class T>
std::vector<T*> AssetsOf(const engine::SceneCheck& check) {
  std::vector<T*> out;
  for (engine::DataAsset* a : check.Assets())
    if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
  return out;
}

// ---- what needs what to run ----

void CheckQueues(engine::SceneCheck& check) {
  for (QueuePoints* queue : check.All<QueuePoints>()) {
    PathPoints* path = queue->GetPathPoints();
    if (!path)
      check.Fail(*queue, "_pathPoints", "expected the PathPoints whose points are the queue's spots, got none");
    else if (path->GetPoints().empty())
      check.Fail(*path, "_points",
                 "expected at least one point: this path gives the queue on '" + queue->GetGameObject().GetName() +
                     "' (" + check.Where(*queue) + ") its spots, and a queue without spots takes no student");
  }
}

// The train tops the entry queue up to the settings' minimum; a queue shorter than that can never
// hold what the train brings, and the crowd by it grows without end.
void CheckStudentsManagers(engine::SceneCheck& check) {
  for (StudentsManager* manager : check.All<StudentsManager>()) {
    StudentsManagerSettingsSO* settings = manager->GetSettings();
    EnterTable* table = manager->GetEnterTable();
    if (!manager->GetPrefab()) check.Fail(*manager, "_prefab", "expected the student template, got none");
    if (!settings) check.Fail(*manager, "_settings", "expected the students settings asset, got none");
    if (!table) check.Fail(*manager, "_enterTable", "expected the enter table students queue at, got none");
    if (!settings || !table) continue;
    QueuePoints* queue = table->GetQueuePoints();
    if (!queue) {
      check.Fail(*table, "_queuePoints", "expected the entry queue, got none");
      continue;
    }
    PathPoints* path = queue->GetPathPoints();
    if (!path) continue;  // the queue rule says so
    const int spots = static_cast<int>(path->GetPoints().size());
    if (settings->MinStudentsInQueueToSpawnNew > spots)
      check.Fail(*settings, "MinStudentsInQueueToSpawnNew",
                 "expected at most the " + Number(spots) + " spots of the entry queue (" + check.Where(*path) +
                     "/fields/_points), got " + Number(settings->MinStudentsInQueueToSpawnNew) +
                     ": the train would bring students the queue cannot hold");
  }
}

// A student walks by its agent: one that cannot move never reaches the queue.
void CheckStudentsWalk(engine::SceneCheck& check) {
  std::set<std::string> prefabs;
  for (StudentsManager* manager : check.All<StudentsManager>())
    if (const engine::Template* prefab = manager->GetPrefab()) prefabs.insert(prefab->Path());
  if (prefabs.empty()) return;
  check.VisitTemplates([&](const std::vector<engine::ComponentPlace>& copy) {
    if (copy.empty() || !prefabs.count(copy.front().file)) return;
    for (engine::NavMeshAgent* agent : AllOf<engine::NavMeshAgent>(copy))
      if (agent->Speed() <= 0)
        check.Fail(*agent, "_speed",
                   "expected a speed above 0 for the students' agent, got " +
                       engine::detail::NumberText(agent->Speed()) + ": a student could not walk to the queue");
  });
}

// The references without which a station sells, admits or broadcasts nothing (each logs at its
// wake and the game goes on without it).
void CheckStations(engine::SceneCheck& check) {
  for (UpgradeModule* module : check.All<UpgradeModule>())
    if (module->Progress().empty())
      check.Fail(*module, "_progress", "expected the progress this module governs, got none");
  // A module asks its unlock list with "not found: false": without a row it is never offered.
  for (UpgradeModule* module : check.All<UpgradeModule>()) {
    if (!module->GetUpgradePlate() || module->Progress().empty()) continue;
    const UnlockListSO* rules = module->GetUnlockList();
    const bool hasRow = rules && std::any_of(rules->List.begin(), rules->List.end(),
                                             [&](const UnlockInfo& row) { return row.Progress == module->Progress(); });
    if (!rules)
      check.Fail(*module, "_unlockList",
                 "expected the unlock list, got none: " + Quoted(module->Progress()) + " is never offered");
    else if (!hasRow)
      check.Fail(*module, "_progress",
                 "the unlock list " + Quoted(rules->GetName()) + " has no row for " + Quoted(module->Progress()) +
                     ", so its plate is never offered (a row with no conditions offers every level)");
  }
  for (UpgradePlate* plate : check.All<UpgradePlate>()) {
    if (!plate->GetUpgradeModule())
      check.Fail(*plate, "_upgradeModule", "expected the upgrade module it sells, got none: nothing would be sold");
    if (!plate->GetActivationPlate())
      check.Fail(*plate, "_activationPlate",
                 "expected the plate the player stands on, got none: it could not be bought");
    if (!plate->GetPriceList()) check.Fail(*plate, "_priceList", "expected the price list, got none");
  }
  for (EnterTable* table : check.All<EnterTable>())
    if (!table->GetQueuePoints())
      check.Fail(*table, "_queuePoints", "expected the entry queue, got none: it admits nobody");
  for (BaseStudentActivity* room : check.All<BaseStudentActivity>())
    if (!room->GetActivationPlate())
      check.Fail(*room, "_activationPlate", "expected the plate leaders drop students on, got none");
  for (ProgressCaller* caller : check.All<ProgressCaller>())
    if (!caller->GetChannel())
      check.Fail(*caller, "_onProgressUpdated",
                 "expected the progress channel, got none: its raises would be counted but heard by nobody");
  for (LevelManager* manager : check.All<LevelManager>())
    if (!manager->GetPriceList())
      check.Fail(*manager, "_priceList", "expected the price list, got none: a new game would start without money");
}

void CheckRunners(engine::SceneCheck& check) {
  for (Train* train : check.All<Train>())
    for (const char* missing : train->MissingReferences())
      check.Fail(*train, missing, "expected a reference, got none: without it the train never brings a student");
  // A player stand-in (a target for arrows in a test scene) may go without; one in play may not.
  for (Player* player : check.All<Player>()) {
    if (player->GetSpeeds().empty())
      check.Fail(*player, "_speeds", "expected at least one movement speed, got none: the player could not move");
    if (player->GetCapacities().empty())
      check.Fail(*player, "_capacities", "expected at least one capacity, got none: the player could lead no student");
  }
  for (LevelLoader* loader : check.All<LevelLoader>())
    if (!loader->GetLevelList())
      check.Fail(*loader, "_levelList", "expected the level list, got none: no level could be loaded");
}

// ---- progress names ----

// What raises which counter, and how far: every name a caller, a self-completing quest or the
// program raises goes without end; an upgrade's goes as far as its prices and unlock rules let it.
struct Progresses {
  std::set<std::string> unbounded;
  std::map<std::string, int> upgradeReach;  // upgrade progress → the highest level that can be bought
  bool Defines(const std::string& name) const { return unbounded.count(name) || upgradeReach.count(name); }
  int Reach(const std::string& name) const {
    if (unbounded.count(name)) return kUnbounded;
    auto it = upgradeReach.find(name);
    return it == upgradeReach.end() ? -1 : it->second;
  }
};

void ForEachStep(const Quest& quest, const std::function<void(const QuestData&, const std::string&)>& visit) {
  if (quest.SubQuests.empty()) {
    visit(quest.QuestData, "QuestData");
    return;
  }
  for (std::size_t j = 0; j < quest.SubQuests.size(); ++j) visit(quest.SubQuests[j], "SubQuests/" + Number(j));
}

// One name a switch, condition, rule or quest waits for at a level, and where it is written.
struct Use {
  const engine::Component* component = nullptr;  // or
  const engine::DataAsset* asset = nullptr;
  std::string member;
  std::string name;
  int level = 1;
  std::string who;  // "the switch", "the quest step", …: what waits
};

void Fail(engine::SceneCheck& check, const Use& use, const std::string& message) {
  if (use.component)
    check.Fail(*use.component, use.member, message);
  else
    check.Fail(*use.asset, use.member, message);
}

template <class Switch>
void CollectSwitches(const std::vector<engine::ComponentPlace>& places, std::vector<Use>& uses) {
  for (Switch* s : AllOf<Switch>(places))
    uses.push_back({s, nullptr, "_progress", s->Progress(), s->Level(), "the switch"});
}

void CollectCallers(const std::vector<engine::ComponentPlace>& places, Progresses& p, std::vector<Use>& uses) {
  for (ProgressCaller* caller : AllOf<ProgressCaller>(places)) {
    p.unbounded.insert(caller->GetProgressName());
    if (!caller->CallsOnlyIfHasCondition()) continue;
    if (!caller->Condition().empty())
      uses.push_back(
          {caller, nullptr, "_condition", caller->Condition(), caller->ConditionLevelNeeded(), "the caller"});
    const auto& more = caller->AdditionalConditions();
    for (std::size_t i = 0; i < more.size(); ++i)
      uses.push_back({caller, nullptr, "_additionalConditions/" + Number(i) + "/Condition", more[i].Condition,
                      more[i].Level, "the caller"});
  }
  for (UpgradeModule* module : AllOf<UpgradeModule>(places))
    if (!module->GetUpgradePlate()) p.unbounded.insert(module->Progress());  // bought by code, not by prices
}

// The levels each upgrade can reach: from 0, a level is bought while the price list has one more
// and the unlock rule of that level holds with the levels reached so far, until nothing changes.
// What is left unbought is reported at the rule that holds it back.
void ReachUpgrades(engine::SceneCheck& check, const std::vector<UpgradeModule*>& modules, Progresses& p) {
  struct Upgrade {
    UpgradeModule* module;
    int levels;                 // the levels its price list sells
    const UnlockListSO* rules;  // null: no rule list
    const UnlockInfo* row;      // null: no row for it
    std::size_t rowIndex;
  };
  std::vector<Upgrade> upgrades;
  for (UpgradeModule* module : modules) {
    UpgradePlate* plate = module->GetUpgradePlate();
    if (!plate || p.unbounded.count(module->Progress())) continue;
    const PriceListSO* prices = plate->GetPriceList();
    const PriceItem* item = prices ? prices->GetItem(module->Progress()) : nullptr;
    Upgrade u{module, item ? static_cast<int>(item->Costs.size()) : 0, module->GetUnlockList(), nullptr, 0};
    if (u.rules)
      for (std::size_t i = 0; i < u.rules->List.size() && !u.row; ++i)
        if (u.rules->List[i].Progress == module->Progress()) {
          u.row = &u.rules->List[i];
          u.rowIndex = i;
        }
    upgrades.push_back(u);
    p.upgradeReach[module->Progress()] = 0;
  }
  // The condition of buying level n + 1 (index n, the last one holding beyond); null: none.
  auto conditionOf = [](const Upgrade& u, int n) -> const UpgradeData* {
    const auto& conditions = u.row->GetConditions();
    if (conditions.empty()) return nullptr;
    const auto& c = conditions[std::min<std::size_t>(static_cast<std::size_t>(n), conditions.size() - 1)];
    return c.Progress.empty() ? nullptr : &c;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (const Upgrade& u : upgrades) {
      int& reached = p.upgradeReach[u.module->Progress()];
      if (!u.row || reached >= u.levels) continue;
      const UpgradeData* c = conditionOf(u, reached);
      // The rule needs the counter to exist: a name nothing raises fails even level 0.
      if (c && p.Reach(c->Progress) < std::max(c->Level, 0)) continue;
      if (c && !p.Defines(c->Progress)) continue;
      ++reached;
      changed = true;
    }
  }
  // Reported at the rule that holds each one back: first those held back by an upgrade that was
  // bought out (the rule asks more than it sells), then those held back by another held-back one
  // (a cycle, or what waits on one). A rule naming a counter nothing raises is reported as unknown.
  auto heldBack = [&](const std::string& progress) {
    for (const Upgrade& u : upgrades)
      if (u.module->Progress() == progress && u.row && p.upgradeReach[progress] < u.levels) return true;
    return false;
  };
  for (const bool followers : {false, true})
    for (const Upgrade& u : upgrades) {
      const std::string& name = u.module->Progress();
      const int reached = p.upgradeReach[name];
      if (!u.row || reached >= u.levels) continue;
      const auto& conditions = u.row->GetConditions();
      const std::size_t j = std::min<std::size_t>(static_cast<std::size_t>(reached), conditions.size() - 1);
      const UpgradeData& c = conditions[j];
      const bool blockerHeld = heldBack(c.Progress);
      if (!p.Defines(c.Progress) || blockerHeld != followers) continue;
      const int blockerReach = p.Reach(c.Progress);
      check.Fail(*u.rules, "List/" + Number(u.rowIndex) + "/_conditions/" + Number(j) + "/Level",
                 "level " + Number(reached + 1) + " of " + Quoted(name) + " can never be bought: it needs " +
                     Quoted(c.Progress) + " at level " + Number(c.Level) + ", and " + Quoted(c.Progress) +
                     " can reach level " + Number(blockerReach) + " at most with these prices and unlock rules" +
                     (blockerHeld ? " (it is held back too)" : ""));
    }
}

// Something must be buyable with the start money: a plate whose first level asks for nothing.
void CheckFirstPurchase(engine::SceneCheck& check) {
  const PriceListSO* prices = nullptr;
  int cheapest = INT_MAX;
  std::string cheapestName;
  for (UpgradeModule* module : check.All<UpgradeModule>()) {
    UpgradePlate* plate = module->GetUpgradePlate();
    const PriceListSO* list = plate ? plate->GetPriceList() : nullptr;
    if (!list || (prices && list != prices)) continue;
    prices = list;
    const PriceItem* item = list->GetItem(module->Progress());
    const UnlockListSO* rules = module->GetUnlockList();
    const UnlockInfo* row = nullptr;
    for (std::size_t i = 0; rules && i < rules->List.size() && !row; ++i)
      if (rules->List[i].Progress == module->Progress()) row = &rules->List[i];
    if (!item || item->Costs.empty() || !row) continue;
    const auto& conditions = row->GetConditions();
    if (!conditions.empty() && !conditions.front().Progress.empty()) continue;
    if (item->Costs.front() < cheapest) {
      cheapest = item->Costs.front();
      cheapestName = module->Progress();
    }
  }
  if (!prices) return;
  if (cheapest == INT_MAX)
    check.Fail(*prices, "_items",
               "no upgrade can be bought first: every plate's first level waits for something (give one an unlock "
               "row with no conditions)");
  else if (cheapest > prices->StartMoney)
    check.Fail(*prices, "StartMoney",
               "expected at least " + Number(cheapest) + ", what the cheapest first purchase (" + Quoted(cheapestName) +
                   ") costs, got " + Number(prices->StartMoney) + ": nothing could be bought at the start");
}

void CheckProgressNames(engine::SceneCheck& check) {
  Progresses p;
  std::vector<Use> uses;
  p.unbounded.insert(kPlayerLevel);
  CollectCallers(check.Components(), p, uses);
  CollectSwitches<EnableOnProgress>(check.Components(), uses);
  CollectSwitches<DisableOnProgress>(check.Components(), uses);
  CollectSwitches<EnableTargetsOnProgress>(check.Components(), uses);
  // Templates are what the game copies while it runs: a student's callers raise counters too.
  // What a template waits for is checked in its copies placed in scenes, where their overrides
  // apply (a template's own values may be placeholders every copy replaces).
  check.VisitTemplates([&](const std::vector<engine::ComponentPlace>& copy) {
    std::vector<Use> ignored;
    CollectCallers(copy, p, ignored);
  });
  // A scene that raises nothing (the boot scene) is not where the names are kept.
  if (check.All<ProgressCaller>().empty() && check.All<UpgradeModule>().empty()) return;

  for (QuestListSO* quests : AssetsOf<QuestListSO>(check)) {
    for (std::size_t i = 0; i < quests->Quests.size(); ++i) {
      const Quest& q = quests->Quests[i];
      const std::string at = "Quests/" + Number(i) + "/";
      if (q.AutoComplete)
        ForEachStep(q, [&](const QuestData& d, const std::string&) { p.unbounded.insert(d.Condition); });
      ForEachStep(q, [&](const QuestData& d, const std::string& step) {
        uses.push_back({nullptr, quests, at + step + "/Condition", d.Condition, d.Level, "the quest step"});
        if (d.ShouldWaitCondition)
          uses.push_back(
              {nullptr, quests, at + step + "/WaitingCondition", d.WaitingCondition, d.WaitingLevel, "the quest step"});
      });
      if (q.HasRequiredCondition)
        uses.push_back({nullptr, quests, at + "RequiredCondition", q.RequiredCondition, q.RequiredLevel, "the quest"});
      if (q.CheckForSkipCondition)
        uses.push_back(
            {nullptr, quests, at + "ConditionToSkip", q.ConditionToSkip, q.ConditionToSkipLevel, "the quest"});
    }
  }
  for (UnlockListSO* rules : AssetsOf<UnlockListSO>(check))
    for (std::size_t i = 0; i < rules->List.size(); ++i) {
      const auto& conditions = rules->List[i].GetConditions();
      for (std::size_t j = 0; j < conditions.size(); ++j)
        if (!conditions[j].Progress.empty())
          uses.push_back({nullptr, rules, "List/" + Number(i) + "/_conditions/" + Number(j) + "/Progress",
                          conditions[j].Progress, conditions[j].Level, "the unlock rule"});
    }

  auto checkUse = [&](const Use& use, const std::function<void(const std::string&)>& fail) {
    if (!p.Defines(use.name)) {
      fail("unknown progress " + Quoted(use.name) +
           ": no progress caller, upgrade module or self-completing quest raises it, so " + use.who +
           " waits for it for ever");
      return;
    }
    const int reach = p.Reach(use.name);
    if (use.level > reach && use.who != "the unlock rule")  // an unlock rule is reported where it holds back
      fail(use.who + " waits for level " + Number(use.level) + " of " + Quoted(use.name) + ", which can reach level " +
           Number(reach) + " at most with these prices and unlock rules");
  };
  // Unknown names first (an upgrade module defines its name whatever it can reach), then what
  // the prices and unlock rules hold back, then what waits for a level past it.
  for (UpgradeModule* module : check.All<UpgradeModule>())
    if (!p.unbounded.count(module->Progress())) p.upgradeReach.emplace(module->Progress(), 0);
  for (const Use& use : uses)
    if (!p.Defines(use.name)) checkUse(use, [&](const std::string& m) { Fail(check, use, m); });
  ReachUpgrades(check, check.All<UpgradeModule>(), p);
  for (const Use& use : uses)
    if (p.Defines(use.name)) checkUse(use, [&](const std::string& m) { Fail(check, use, m); });
}

// Quests are found by name (the save keeps the current quest's name): a second quest of the same
// name is never reached again after a restart.
void CheckQuestNames(engine::SceneCheck& check) {
  for (QuestListSO* quests : AssetsOf<QuestListSO>(check)) {
    std::map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < quests->Quests.size(); ++i) {
      const Quest& q = quests->Quests[i];
      const std::string member = "Quests/" + Number(i) + (q.SubQuests.empty() ? "/QuestData/Name" : "/_name");
      auto [it, inserted] = first.emplace(q.Name(), i);
      if (!inserted)
        check.Fail(*quests, member,
                   "quest name " + Quoted(q.Name()) + " is also the name of quest " + Number(it->second) +
                       ": quests are found by name, so this one would be lost at a restart");
    }
  }
}

}  // namespace

void CheckContent(engine::SceneCheck& check) {
  CheckQueues(check);
  CheckStudentsManagers(check);
  CheckStudentsWalk(check);
  CheckRunners(check);
  CheckStations(check);
  CheckProgressNames(check);
  CheckFirstPurchase(check);
  CheckQuestNames(check);
}

void RegisterContentCheck(engine::ComponentRegistry& registry) { registry.RegisterSceneCheck("game", &CheckContent); }

}  // namespace game
