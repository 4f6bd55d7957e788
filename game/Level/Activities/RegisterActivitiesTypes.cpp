/*
 * Makes StudentRoom available to content under the name "StudentRoom" in the registry it is given.
 */
#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Level/Activities/StudentRoom.h"

namespace game {

void RegisterActivitiesTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<StudentRoom>("StudentRoom");
}

}  // namespace game
