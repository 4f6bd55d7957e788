/*
 * Answers where one quest stands by reading progress counters from the save; no result is cached
 * here, so a changed counter shows at the next call. IsCompleted, TryGetCurrent and
 * GetCompletedNames branch on SubQuests: when it is empty the quest's own step counts, otherwise
 * just the sub-steps do. Fail is the method that writes to the save.
 */
#include "game/Quests/Quest.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "game/Save/SaveFile.h"

namespace game {

void Quest::Load(engine::FieldReader& r) {
  r.Field("DisplayDescription", DisplayDescription);
  r.Field("_name", _name);
  r.Field("Icon", Icon);
  r.Field("AdditionalIcon", AdditionalIcon);
  r.Field("CheckForSkipCondition", CheckForSkipCondition);
  r.Field("ConditionToSkip", ConditionToSkip);
  r.Field("ConditionToSkipLevel", ConditionToSkipLevel);
  r.Field("HasRequiredCondition", HasRequiredCondition);
  r.Field("RequiredCondition", RequiredCondition);
  r.Field("RequiredLevel", RequiredLevel);
  r.Field("MoneyReward", MoneyReward);
  r.Field("AutoComplete", AutoComplete);
  r.Field("QuestData", QuestData);
  r.Field("SubQuests", SubQuests);
}

bool Quest::ReachedRequiredCondition() const {
  return !HasRequiredCondition || SaveFile::Instance().GetProgress(RequiredCondition) >= RequiredLevel;
}

bool Quest::ShouldSkipByCondition() const {
  return CheckForSkipCondition && SaveFile::Instance().GetProgress(ConditionToSkip) >= ConditionToSkipLevel;
}

bool Quest::IsCompleted() const {
  // Needed before all_of, which is true for an empty list and would report a quest without
  // sub-steps as completed.
  if (SubQuests.empty()) return QuestData.HasCondition();
  return std::all_of(SubQuests.begin(), SubQuests.end(), [](const game::QuestData& s) { return s.HasCondition(); });
}

bool Quest::TryGetCurrent(game::QuestData*& current, std::vector<std::string>& completedSubs) {
  completedSubs.clear();
  current = nullptr;
  if (SubQuests.empty()) {
    if (!QuestData.HasCondition()) {
      current = &QuestData;
      return true;
    }
    completedSubs.push_back(QuestData.Name);
    return false;
  }
  // Runs on past the first open step to collect later done ones: with A done, B open and C done,
  // current is B and completedSubs is {A, C}. The pointer goes into SubQuests, so it lasts only
  // until that list changes.
  for (game::QuestData& sub : SubQuests) {
    if (sub.HasCondition())
      completedSubs.push_back(sub.Name);
    else if (!current)
      current = &sub;
  }
  return current != nullptr;
}

std::vector<std::string> Quest::GetCompletedNames() const {
  std::vector<std::string> names;
  if (SubQuests.empty()) {
    if (QuestData.HasCondition()) names.push_back(QuestData.Name);
    return names;
  }
  for (const game::QuestData& sub : SubQuests)
    if (sub.HasCondition()) names.push_back(sub.Name);
  return names;
}

std::pair<int, int> Quest::GetCheckmarks() const {
  const auto done =
      std::count_if(SubQuests.begin(), SubQuests.end(), [](const game::QuestData& s) { return s.HasCondition(); });
  return {static_cast<int>(SubQuests.size()), static_cast<int>(done)};
}

// A result of 0 means either the first sub-step or no match; the caller can't tell them apart.
int Quest::GetSubIndex(const std::string& subName) const {
  for (std::size_t i = 0; i < SubQuests.size(); ++i)
    if (SubQuests[i].Name == subName) return static_cast<int>(i);
  return 0;
}

void Quest::Fail() {
  SaveFile& save = SaveFile::Instance();
  std::vector<std::string>& failed = save.failedQuests();
  if (std::find(failed.begin(), failed.end(), QuestData.Name) == failed.end()) failed.push_back(QuestData.Name);
  // Drops the step's counter as well as its completed entry, since HasCondition goes by the
  // counter alone. Another step on the same Condition loses its progress too.
  auto forget = [&save](const game::QuestData& step) {
    std::vector<std::string>& completed = save.completedQuests();
    if (auto it = std::find(completed.begin(), completed.end(), step.Name); it != completed.end()) completed.erase(it);
    save.progress().Remove(step.Condition);
  };
  forget(QuestData);
  for (const game::QuestData& sub : SubQuests) forget(sub);
}

void Quest::SetName(const std::string& name) {
  if (!name.empty()) _name = name;
}

}  // namespace game
