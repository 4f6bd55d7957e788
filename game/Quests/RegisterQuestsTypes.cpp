/*
 * Puts the quest line's and the guidance's types into the registry passed in, each under the text
 * name by which content refers to it. Data assets go through RegisterAsset and components through
 * RegisterComponent, so a new type has to use the call for its kind. It keeps no state of its own,
 * and RegisterGameTypes runs it as one step among the subsystem lists.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/Quests/QuestActivator.h"
#include "game/Quests/QuestArrow.h"
#include "game/Quests/QuestBubble.h"
#include "game/Quests/QuestDirectionalArrow.h"
#include "game/Quests/QuestFollowingArrows.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestMoneyEffectController.h"
#include "game/Quests/QuestStartController.h"
#include "game/Quests/QuestTargetArrowUI.h"
#include "game/Quests/QuestTopDownArrow.h"
#include "game/Quests/QuestUpgradePlateArrow.h"
#include "game/Quests/QuestsController.h"
#include "game/RegisterGameTypes.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/References/QuestBubbleRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSetter.h"

namespace game {

void RegisterQuestsTypes(engine::ComponentRegistry& registry) {
  // The text is a key of its own, apart from the C++ type: renaming the class leaves it alone,
  // while changing the text cuts off content that still uses the old name.
  registry.RegisterAsset<QuestListSO>("QuestListSO");
  registry.RegisterAsset<QuestUpdatedEventSO>("QuestUpdatedEventSO");
  registry.RegisterAsset<QuestsControllerRefSO>("QuestsControllerRefSO");
  registry.RegisterComponent<QuestsControllerRefSetter>("QuestsControllerRefSetter");
  registry.RegisterComponent<QuestsController>("QuestsController");
  registry.RegisterComponent<QuestActivator>("QuestActivator");
  // No include above bears this name; the declaration arrives through one of the other headers, so
  // check for it before dropping an include that looks unneeded.
  registry.RegisterComponent<SideQuestActivator>("SideQuestActivator");
  registry.RegisterComponent<QuestStartController>("QuestStartController");
  // Guidance.
  registry.RegisterComponent<QuestBubble>("QuestBubble");
  registry.RegisterComponent<QuestArrow>("QuestArrow");
  registry.RegisterAsset<QuestBubbleRefSO>("QuestBubbleRefSO");
  registry.RegisterComponent<QuestBubbleRefSetter>("QuestBubbleRefSetter");
  registry.RegisterAsset<QuestArrowRefSO>("QuestArrowRefSO");
  registry.RegisterComponent<QuestArrowRefSetter>("QuestArrowRefSetter");
  registry.RegisterComponent<QuestTopDownArrow>("QuestTopDownArrow");
  registry.RegisterComponent<QuestTopDownArrowsPositioner>("QuestTopDownArrowsPositioner");
  registry.RegisterComponent<QuestDirectionalArrow>("QuestDirectionalArrow");
  registry.RegisterComponent<QuestFollowingArrows>("QuestFollowingArrows");
  // A separate type from QuestFollowingArrows above, one letter apart; both entries are needed.
  registry.RegisterComponent<QuestFollowingArrow>("QuestFollowingArrow");
  registry.RegisterComponent<QuestTargetArrowUI>("QuestTargetArrowUI");
  registry.RegisterComponent<QuestUpgradePlateArrow>("QuestUpgradePlateArrow");
  registry.RegisterComponent<QuestMoneyEffectController>("QuestMoneyEffectController");
}

}  // namespace game
