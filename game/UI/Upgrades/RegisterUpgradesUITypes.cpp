#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"

namespace game {

void RegisterUpgradesUITypes(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
