/*
 * Runs the subsystem lists in a row on one registry. The once-guard sits in
 * EnsureGameTypesRegistered, so calling RegisterGameTypes directly registers everything again.
 */
#include "game/RegisterGameTypes.h"

#include <mutex>

#include "engine/Content/ComponentRegistry.h"
#include "engine/RegisterEngineTypes.h"

namespace game {

void RegisterGameTypes(engine::ComponentRegistry& registry) {
  RegisterScriptablesTypes(registry);
  RegisterLevelTypes(registry);
  RegisterActivitiesTypes(registry);
  RegisterBackpackTypes(registry);
  RegisterUnitsTypes(registry);
  RegisterStudentsTypes(registry);
  RegisterWorkersTypes(registry);
  RegisterQuestsTypes(registry);
  RegisterUITypes(registry);
  RegisterUpgradesUITypes(registry);
  RegisterSoundTypes(registry);
  RegisterUtilsTypes(registry);
  RegisterVisualsTypes(registry);
}

void EnsureGameTypesRegistered() {
  engine::EnsureEngineTypesRegistered();
  static std::once_flag once;
  // Threads arriving meanwhile wait here until the lists are done; if one throws, the flag stays
  // unset and the next call runs them again.
  std::call_once(once, [] { RegisterGameTypes(engine::ComponentRegistry::Instance()); });
}

}  // namespace game
