/*
 * Registers nine component classes with the registry passed in, each under the name by which
 * content asks for it.
 */
#include "engine/Services/ServiceTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Services/Animator.h"
#include "engine/Services/AudioSource.h"
#include "engine/Services/Camera.h"
#include "engine/Services/CameraBrain.h"
#include "engine/Services/ClipPlayer.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Services/Spline.h"
#include "engine/Services/VirtualCamera.h"

namespace engine {

void RegisterServiceTypes(ComponentRegistry& registry) {
  // The class and its content name are separate arguments, so renaming a class in C++ leaves
  // existing content loading as before, while changing a string breaks content that uses the old
  // name.
  registry.RegisterComponent<AudioSource>("AudioSource");
  registry.RegisterComponent<ParticleSystem>("ParticleSystem");
  registry.RegisterComponent<Animator>("Animator");
  registry.RegisterComponent<ClipPlayer>("ClipPlayer");
  registry.RegisterComponent<Camera>("Camera");
  registry.RegisterComponent<VirtualCamera>("VirtualCamera");
  registry.RegisterComponent<CameraBrain>("CameraBrain");
  registry.RegisterComponent<DecalProjector>("DecalProjector");
  registry.RegisterComponent<Spline>("Spline");
}

}  // namespace engine
