#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Quests/QuestActivator.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestStartController.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSetter.h"

namespace game {

void RegisterQuestsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterAsset<QuestListSO>("QuestListSO");
  registry.RegisterAsset<QuestUpdatedEventSO>("QuestUpdatedEventSO");
  registry.RegisterAsset<QuestsControllerRefSO>("QuestsControllerRefSO");
  registry.RegisterComponent<QuestsControllerRefSetter>("QuestsControllerRefSetter");
  registry.RegisterComponent<QuestsController>("QuestsController");
  registry.RegisterComponent<QuestActivator>("QuestActivator");
  registry.RegisterComponent<SideQuestActivator>("SideQuestActivator");
  registry.RegisterComponent<QuestStartController>("QuestStartController");
}

}  // namespace game
