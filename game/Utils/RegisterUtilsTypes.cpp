#include "game/RegisterGameTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "game/Utils/PopTransform.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

void RegisterUtilsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<UpgradeWatcher>("UpgradeWatcher");
  registry.RegisterComponent<PopTransform>("PopTransform");
}

}  // namespace game
