/*
 * Hands the visual components to the engine's registry in one call, each type under a string equal
 * to its class name.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Visuals/GroupRandomObjectsEnabler.h"
#include "game/Visuals/LookAtCamera.h"
#include "game/Visuals/LookAtCameraProjected.h"
#include "game/Visuals/RandomObjectsEnabler.h"
#include "game/Visuals/RepeatedAnimation.h"
#include "game/Visuals/VFX/BootMarks/BootMarkDecalController.h"
#include "game/Visuals/VFX/BootMarks/BootMarksController.h"
#include "game/Visuals/VFX/BootMarks/StepsAnimationsListener.h"

namespace game {

// The names are plain literals: renaming a class in C++ leaves its registered name unchanged until
// the literal is edited too. A new component needs its header included above, since the template
// call names the type, and one more line here.
void RegisterVisualsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<StepsAnimationsListener>("StepsAnimationsListener");
  registry.RegisterComponent<BootMarksController>("BootMarksController");
  registry.RegisterComponent<BootMarkDecalController>("BootMarkDecalController");
  registry.RegisterComponent<LookAtCamera>("LookAtCamera");
  registry.RegisterComponent<LookAtCameraProjected>("LookAtCameraProjected");
  registry.RegisterComponent<RepeatedAnimation>("RepeatedAnimation");
  registry.RegisterComponent<RandomObjectsEnabler>("RandomObjectsEnabler");
  registry.RegisterComponent<GroupRandomObjectsEnabler>("GroupRandomObjectsEnabler");
}

}  // namespace game
