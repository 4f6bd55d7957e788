/*
 * Loads one quest step and answers its two progress questions by comparing saved counters with
 * required levels; no result is cached, so each call reflects the save at that moment.
 */
#include "game/Quests/QuestData.h"

#include "engine/Content/FieldReader.h"
#include "game/Save/SaveFile.h"

namespace game {

void QuestData::Load(engine::FieldReader& r) {
  r.Field("Name", Name);
  r.Field("BubbleText", BubbleText);
  r.Field("Condition", Condition);
  r.Field("Level", Level);
  r.Field("IsEarn", IsEarn);
  r.Field("EarnCondition", EarnCondition);
  r.Field("EarnLevel", EarnLevel);
  r.Field("IsCounter", IsCounter);
  r.Field("ShouldWaitCondition", ShouldWaitCondition);
  r.Field("ShowQuestUIWhileWaiting", ShowQuestUIWhileWaiting);
  r.Field("WaitingCondition", WaitingCondition);
  r.Field("WaitingLevel", WaitingLevel);
  r.Field("ShowHeroArrow", ShowHeroArrow);
  r.Field("ShowTopDownArrow", ShowTopDownArrow);
  r.Field("ShowBubble", ShowBubble);
  r.Field("ShowBubbleOnlyIfCurrentQuestData", ShowBubbleOnlyIfCurrentQuestData);
  r.Field("ShowCam", ShowCam);
  r.Field("BeforeDelay", BeforeDelay);
}

// Reaching the level is enough: with Level 3, a saved 2 leaves the step open, while 3 or 5
// completes it.
bool QuestData::HasCondition() const { return SaveFile::Instance().GetProgress(Condition) >= Level; }

bool QuestData::HasWaitingCondition() const {
  // Without the wait flag the save is not read, so WaitingCondition may stay empty.
  return !ShouldWaitCondition || SaveFile::Instance().GetProgress(WaitingCondition) >= WaitingLevel;
}

void QuestData::SetName(const std::string& name) {
  if (!name.empty()) Name = name;
}

}  // namespace game
