#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"

namespace game {

void RegisterActivitiesTypes(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
