#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Quests/QuestListSO.h"

namespace game {

void RegisterQuestsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterAsset<QuestListSO>("QuestListSO");
}

}  // namespace game
