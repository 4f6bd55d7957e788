#include "game/Quests/QuestListSO.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"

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
    for (QuestData& sub : quest.SubQuests)
      if (sub.Name == questName) {
        sub.Target = transform;
        return;
      }
  }
}

}  // namespace game
