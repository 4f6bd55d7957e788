/*
 * Enters the three concrete workers in the component registry, pairing each class with the string
 * key it goes by; the abstract BaseWorker gets no entry here.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Units/Workers/ActivitiesWorker.h"
#include "game/Units/Workers/ExitWorker.h"
#include "game/Units/Workers/RoomsWorker.h"

namespace game {

void RegisterWorkersTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<ExitWorker>("ExitWorker");
  registry.RegisterComponent<ActivitiesWorker>("ActivitiesWorker");
  registry.RegisterComponent<RoomsWorker>("RoomsWorker");
}

}  // namespace game
