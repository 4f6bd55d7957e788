#pragma once
// One quest of the quest line: a single step (its own QuestData) or, when SubQuests is not
// empty, the ordered list of sub-steps (its own QuestData is then not a step).

#include <string>
#include <utility>
#include <vector>

#include "game/Quests/QuestData.h"

namespace game {

struct Quest {
  std::string DisplayDescription = "New Quest";  ///< The quest's description for display.
  std::string _name;                             ///< The quest's name when it has sub-steps.
  std::string Icon;                              ///< Sprite name of the quest's icon.
  std::string AdditionalIcon;                    ///< Sprite name of a second icon.
  bool CheckForSkipCondition = false;            ///< Skip the quest once ConditionToSkip reaches its level.
  std::string ConditionToSkip;                   ///< Progress that skips the quest.
  int ConditionToSkipLevel = 1;                  ///< Level of ConditionToSkip that skips it.
  bool HasRequiredCondition = false;             ///< Take the quest only once RequiredCondition reaches its level.
  std::string RequiredCondition;                 ///< Progress the quest waits for.
  int RequiredLevel = 1;                         ///< Level of RequiredCondition it waits for.
  int MoneyReward = 10;                          ///< Reward reported with the completion events (not paid).
  bool AutoComplete = false;                     ///< Completed at once (its counters raised) when the line reaches it.
  game::QuestData QuestData;                     ///< The quest's own step, used without sub-steps.
  std::vector<game::QuestData> SubQuests;        ///< The sub-steps, in order.

  /// `_name` with sub-steps, otherwise the own step's Name.
  const std::string& Name() const { return SubQuests.empty() ? QuestData.Name : _name; }

  void Load(engine::FieldReader& r);

  bool IsAutoComplete() const { return AutoComplete; }
  /// True without HasRequiredCondition; else RequiredCondition has reached RequiredLevel.
  bool ReachedRequiredCondition() const;
  /// False without CheckForSkipCondition; else ConditionToSkip has reached ConditionToSkipLevel.
  bool ShouldSkipByCondition() const;
  /// The own step done (without sub-steps), or every sub-step done.
  bool IsCompleted() const;
  /// The step to work on now: the own step while not done, else the first sub-step not done
  /// (sub-steps may be done in any order); false when there is none. `completedSubs` gets the
  /// names of the steps already done, in list order.
  bool TryGetCurrent(game::QuestData*& current, std::vector<std::string>& completedSubs);
  /// Names of the done steps, in list order (the own step's name without sub-steps).
  std::vector<std::string> GetCompletedNames() const;
  /// (number of sub-steps, number of them done); (0, 0) without sub-steps.
  std::pair<int, int> GetCheckmarks() const;
  /// Position of the first sub-step named `subName`; 0 when there is none.
  int GetSubIndex(const std::string& subName) const;
  /// Marks the quest failed in the save and takes back the counters of its steps.
  void Fail();
  /// Editor: renames the quest; a null or empty name is ignored.
  void SetName(const std::string& name);
};

}  // namespace game
