#include "game/Quests/Quest.h"

#include "engine/Content/FieldReader.h"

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

}  // namespace game
