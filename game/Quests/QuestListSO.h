#pragma once
// The quest catalogue: the quests of the quest line in play order. Completion is never stored
// here (a step is done when its counter reached its level); the catalogue keeps, at run time,
// the scene object each step points at, registered by the components that own the counters.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Content/DataAsset.h"
#include "game/Quests/Quest.h"

namespace engine {
class Transform;
}

namespace game {

class ProgressListSO;
class UnlockListSO;

class QuestListSO final : public engine::DataAsset {
 public:
  /// The saved quest name that marks a finished quest line.
  static constexpr std::string_view Completed = "Completed";

  void Load(engine::FieldReader& r) override;
  /// The steps hold the scene targets registered at run time: an edit rebuilds the level.
  bool ReloadsInPlace() const override { return false; }

  /// Points every step whose Condition is `condition` at `transform`: at `level` only, or at
  /// every level with `independentlyLevel`. A quest with sub-steps is matched by its sub-steps
  /// only, never by its own step.
  void SetTargetTransformByCondition(engine::Transform* transform, const std::string& condition, int level,
                                     bool independentlyLevel);
  /// Points the first quest named `questName` (its own step) or else the first sub-step of that
  /// name at `transform`; the scan stops at the first match.
  void SetTargetTransformByQuestName(engine::Transform* transform, const std::string& questName);

  const std::vector<Quest>& QuestsList() const { return Quests; }

  // Look-ups: each scans Quests in order and returns the first match (null when none). The
  // quests and steps returned live as long as the catalogue's list is not edited.
  /// Position of `quest` in Quests; -1 when it is not one of them.
  int GetQuestIndex(const Quest* quest) const;
  /// The first quest after `current` (from 0 when `current` is not listed) that may be taken,
  /// is not skipped and is not done; quests before `current` are never revisited.
  Quest* GetNextQuest(const Quest* current);
  /// The quest named `name`, or the quest holding a sub-step of that name.
  Quest* FindQuest(const std::string& name);
  /// The own step named `name` of a quest, else the first sub-step of that name on the way.
  QuestData* FindQuestData(const std::string& name);
  /// The first (quest, step) whose step has Condition `condition`, own step before sub-steps.
  std::pair<Quest*, QuestData*> FindQuestAndQuestDataByCondition(const std::string& condition);

  // Editor operations (never called in play).
  /// Removes the first quest named `questName`.
  void Remove(const std::string& questName);
  /// Registers a progress name in the designers' progress catalogue.
  static void AddNewCondition(ProgressListSO& progresses, const std::string& newCondition);
  /// Appends one "Buy" quest per progress met walking the unlock rules from `firstProgress`,
  /// and logs what it added.
  void GenerateQuestsFromUnlocks(const UnlockListSO& unlockList, const std::string& firstProgress);
  /// Appends one "Buy" quest per entry of the progress catalogue.
  void GenerateQuestsFromProgresses(const ProgressListSO& progressList);
  /// The editor's name pickers: nothing in the game.
  std::vector<std::string> GetQuestNames() const { return {}; }
  std::vector<std::string> GetMainQuestNames() const { return {}; }
  std::vector<std::string> GetQuestList() const { return {}; }

  std::vector<Quest> Quests;  ///< The quest line in play order (a quest's index is its position).
  float XpPerQuest = 10;      ///< Kept for content; the quest line does not use it.
};

}  // namespace game
