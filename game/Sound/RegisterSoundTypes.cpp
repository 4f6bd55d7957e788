/*
 * Registers the sound table player, the music with its mute and the haptic pulse as components,
 * under their class names.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Sound/HapticController.h"
#include "game/Sound/Music.h"
#include "game/Sound/Sounds.h"

namespace game {

void RegisterSoundTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<Sounds>("Sounds");
  registry.RegisterComponent<Music>("Music");
  registry.RegisterComponent<HapticController>("HapticController");
}

}  // namespace game
