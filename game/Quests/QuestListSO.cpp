/*
 * Holds the quests as one ordered vector and answers look-ups by scanning it in order, so position
 * decides which of several matches wins. Look-ups hand out pointers into that vector and its
 * sub-step vectors, and the target setters write through the same elements. Removing or generating
 * quests can move those elements, so a pointer taken before such an edit must be fetched again
 * afterwards.
 */
#include "game/Quests/QuestListSO.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Scriptables/ProgressListSO.h"
#include "game/Scriptables/UnlockListSO.h"

namespace game {

void QuestListSO::Load(engine::FieldReader& r) {
  r.Field("Quests", Quests);
  r.Field("XpPerQuest", XpPerQuest);
}

void QuestListSO::SetTargetTransformByCondition(engine::Transform* transform, const std::string& condition, int level,
                                                bool independentlyLevel) {
  auto matches = [&](const QuestData& step) {
    return step.Condition == condition && (independentlyLevel || step.Level == level);
  };
  // The scan has no early exit, because several steps may wait on the same condition and each
  // needs the target.
  for (Quest& quest : Quests) {
    if (quest.SubQuests.empty() && matches(quest.QuestData)) quest.QuestData.Target = transform;
    for (QuestData& sub : quest.SubQuests)
      if (matches(sub)) sub.Target = transform;
  }
}

void QuestListSO::SetTargetTransformByQuestName(engine::Transform* transform, const std::string& questName) {
  for (Quest& quest : Quests) {
    if (quest.Name() == questName) {
      quest.QuestData.Target = transform;
      return;
    }
    // Sub-steps are tried before the next quest, so a sub-step of an earlier quest wins over a
    // later quest of the same name.
    for (QuestData& sub : quest.SubQuests)
      if (sub.Name == questName) {
        sub.Target = transform;
        return;
      }
  }
}

// Compares addresses, not names: a copy of a listed quest gives -1.
int QuestListSO::GetQuestIndex(const Quest* quest) const {
  for (std::size_t i = 0; i < Quests.size(); ++i)
    if (&Quests[i] == quest) return static_cast<int>(i);
  return -1;
}

Quest* QuestListSO::GetNextQuest(const Quest* current) {
  // An unlisted or null `current` gives -1 + 1 = 0, the front of the list; the last quest gives an
  // index equal to the size, so the loop is skipped and null returned.
  for (std::size_t i = static_cast<std::size_t>(GetQuestIndex(current) + 1); i < Quests.size(); ++i) {
    Quest& q = Quests[i];
    if (q.ReachedRequiredCondition() && !q.ShouldSkipByCondition() && !q.IsCompleted()) return &q;
  }
  return nullptr;
}

Quest* QuestListSO::FindQuest(const std::string& name) {
  for (Quest& quest : Quests) {
    if (quest.Name() == name) return &quest;
    for (const QuestData& sub : quest.SubQuests)
      if (sub.Name == name) return &quest;
  }
  return nullptr;
}

// Returns the step itself where FindQuest returns the quest around it, and compares the own step's
// Name field instead of calling Name().
QuestData* QuestListSO::FindQuestData(const std::string& name) {
  for (Quest& quest : Quests) {
    if (quest.QuestData.Name == name) return &quest.QuestData;
    for (QuestData& sub : quest.SubQuests)
      if (sub.Name == name) return &sub;
  }
  return nullptr;
}

std::pair<Quest*, QuestData*> QuestListSO::FindQuestAndQuestDataByCondition(const std::string& condition) {
  for (Quest& quest : Quests) {
    // The own step is tested even when the quest has sub-steps, unlike in
    // SetTargetTransformByCondition.
    if (quest.QuestData.Condition == condition) return {&quest, &quest.QuestData};
    for (QuestData& sub : quest.SubQuests)
      if (sub.Condition == condition) return {&quest, &sub};
  }
  return {nullptr, nullptr};
}

void QuestListSO::Remove(const std::string& questName) {
  auto it = std::find_if(Quests.begin(), Quests.end(), [&](const Quest& q) { return q.Name() == questName; });
  // Erasing moves each later quest down one place, which changes its index; an unknown name leaves
  // the list as it was.
  if (it != Quests.end()) Quests.erase(it);
}

void QuestListSO::AddNewCondition(ProgressListSO& progresses, const std::string& newCondition) {
  progresses.Add(newCondition);
}

namespace {
// A quest whose one step is buying the plate of `progress`.
Quest BuyQuest(const std::string& progress, bool withBubbleText) {
  Quest quest;
  quest.DisplayDescription = "Buy " + progress;
  QuestData& step = quest.QuestData;
  // The step name has no space and the texts do: progress "Shop" gives "BuyShop" and "Buy Shop".
  step.Name = "Buy" + progress;
  step.Condition = progress;
  step.Level = 1;
  if (withBubbleText) step.BubbleText = "Buy " + progress;
  step.IsEarn = true;
  step.EarnCondition = progress;
  step.ShowHeroArrow = step.ShowBubble = step.ShowBubbleOnlyIfCurrentQuestData = step.ShowCam = true;
  return quest;
}
}  // namespace

// If A unlocks B and C, and neither unlocks more, the walk takes B, steps back to A, takes C,
// steps back again, finds nothing new and ends with A, B, C.
void QuestListSO::GenerateQuestsFromUnlocks(const UnlockListSO& unlockList, const std::string& firstProgress) {
  // Depth first along "is unlocked by": each new name becomes the current one; at a dead end the
  // walk steps back to the remembered predecessor once, and stops at a second dead end there.
  std::vector<std::string> names{firstProgress};
  std::string current = firstProgress;
  std::string previous = firstProgress;
  auto listed = [&](const std::string& p) { return std::find(names.begin(), names.end(), p) != names.end(); };
  for (;;) {
    const UnlockInfo* next = nullptr;
    for (const UnlockInfo& row : unlockList.List) {
      const auto& conditions = row.GetConditions();
      const bool onCurrent = std::any_of(conditions.begin(), conditions.end(),
                                         [&](const UpgradeData& c) { return c.Progress == current; });
      // Skipping listed names is what ends the walk when unlock rules form a circle, as each pass
      // must add a new name or move toward the stop.
      if (onCurrent && !listed(row.Progress)) {
        next = &row;
        break;
      }
    }
    if (next) {
      names.push_back(next->Progress);
      previous = current;
      current = next->Progress;
    } else if (previous == current) {
      break;
    } else {
      // From here `current` equals `previous`, so a search that again finds nothing reaches the
      // break above.
      current = previous;
    }
  }
  std::string added;
  for (const std::string& p : names) {
    Quests.push_back(BuyQuest(p, true));
    if (!added.empty()) added += "\n";
    added += Quests.back().Name();
  }
  engine::Log::Info("Added " + std::to_string(names.size()) + " new quests: " + added);
}

void QuestListSO::GenerateQuestsFromProgresses(const ProgressListSO& progressList) {
  // Existing quests are not checked, so a second run appends the same entries again.
  for (const ProgressItem& item : progressList.Items) Quests.push_back(BuyQuest(item.ProgressName, false));
}

}  // namespace game
