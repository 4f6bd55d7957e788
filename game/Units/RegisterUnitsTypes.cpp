/*
 * Links content type names to the leader, player and movement components; each string must match
 * the name content uses.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Units/Leader.h"
#include "game/Units/Player.h"
#include "game/Units/RigidMovements.h"

namespace game {

void RegisterUnitsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<Leader>("Leader");
  registry.RegisterComponent<Player>("Player");
  registry.RegisterComponent<RigidMovements>("RigidMovements");
}

}  // namespace game
