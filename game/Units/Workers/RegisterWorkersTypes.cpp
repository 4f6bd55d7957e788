#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"

namespace game {

void RegisterWorkersTypes(engine::ComponentRegistry& /*registry*/) {}

}  // namespace game
