#include "game/RegisterGameTypes.h"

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

}  // namespace game
