#pragma once
// One quest of the quest line: a single step (its own QuestData) or, when SubQuests is not
// empty, the ordered list of sub-steps (its own QuestData is then not a step).

#include <string>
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
};

}  // namespace game
