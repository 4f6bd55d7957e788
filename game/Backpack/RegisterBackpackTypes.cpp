#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"

namespace game {

void RegisterBackpackTypes(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
