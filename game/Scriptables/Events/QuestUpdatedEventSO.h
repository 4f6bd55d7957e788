#pragma once
// The quest-updated channel: the quest line's current quest and step, raised on every
// announcement; both null when the line is finished or a waiting step hides its display.

#include "game/Scriptables/Events/BaseEventSO.h"

namespace game {

struct Quest;
struct QuestData;

class QuestUpdatedEventSO final : public BaseEventSO<Quest*, QuestData*> {};

}  // namespace game
