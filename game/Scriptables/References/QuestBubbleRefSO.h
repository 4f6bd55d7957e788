#pragma once
// Scene references to a quest bubble and to a spinning quest arrow, with their setters.

#include "game/Quests/QuestArrow.h"
#include "game/Quests/QuestBubble.h"
#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class QuestBubbleRefSO final : public BaseRefSO<QuestBubble> {};
class QuestBubbleRefSetter final : public BaseRefSetter<QuestBubble, QuestBubbleRefSO> {};
class QuestArrowRefSO final : public BaseRefSO<QuestArrow> {};
class QuestArrowRefSetter final : public BaseRefSetter<QuestArrow, QuestArrowRefSO> {};

}  // namespace game
