#pragma once
// The quest catalogue: the quests of the quest line in play order. Completion is never stored
// here (a step is done when its counter reached its level); the catalogue keeps, at run time,
// the scene object each step points at, registered by the components that own the counters.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Content/DataAsset.h"
#include "game/Quests/Quest.h"

namespace engine {
class Transform;
}

namespace game {

class QuestListSO final : public engine::DataAsset {
 public:
  /// The saved quest name that marks a finished quest line.
  static constexpr std::string_view Completed = "Completed";

  void Load(engine::FieldReader& r) override;

  /// Points every step whose Condition is `condition` at `transform`: at `level` only, or at
  /// every level with `independentlyLevel`. A quest with sub-steps is matched by its sub-steps
  /// only, never by its own step.
  void SetTargetTransformByCondition(engine::Transform* transform, const std::string& condition, int level,
                                     bool independentlyLevel);
  /// Points the first quest named `questName` (its own step) or else the first sub-step of that
  /// name at `transform`; the scan stops at the first match.
  void SetTargetTransformByQuestName(engine::Transform* transform, const std::string& questName);

  const std::vector<Quest>& QuestsList() const { return Quests; }

  std::vector<Quest> Quests;  ///< The quest line in play order (a quest's index is its position).
  float XpPerQuest = 10;      ///< Kept for content; the quest line does not use it.
};

}  // namespace game
