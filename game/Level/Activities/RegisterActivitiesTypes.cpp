/*
 * Registers the room components, the sign and the animation listener under the names given as
 * strings. A new component of this folder needs a line here to be registered with them. Path is a
 * plain struct read by FlyingRoom's own Load, so it has no entry.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/Level/Activities/ConverterAnimationsListener.h"
#include "game/Level/Activities/CookingRoom.h"
#include "game/Level/Activities/EatingRoom.h"
#include "game/Level/Activities/FightRoom.h"
#include "game/Level/Activities/FlyingRoom.h"
#include "game/Level/Activities/RoomSign.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/RegisterGameTypes.h"

namespace game {

void RegisterActivitiesTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<StudentRoom>("StudentRoom");
  registry.RegisterComponent<RoomSign>("RoomSign");
  registry.RegisterComponent<CookingRoom>("CookingRoom");
  registry.RegisterComponent<EatingRoom>("EatingRoom");
  registry.RegisterComponent<FlyingRoom>("FlyingRoom");
  registry.RegisterComponent<FightRoom>("FightRoom");
  registry.RegisterComponent<ConverterAnimationsListener>("ConverterAnimationsListener");
}

}  // namespace game
