/*
 * Fills a component registry by running each module's registration in turn, either on request or
 * once for the shared instance.
 */
#include "engine/RegisterEngineTypes.h"

#include <mutex>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Navigation/Navigation.h"
#include "engine/Physics/Physics.h"
#include "engine/Render/RenderTypes.h"
#include "engine/Sdk/SdkTypes.h"
#include "engine/Services/ServiceTypes.h"
#include "engine/Ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes(ComponentRegistry& registry) {
  RegisterPhysicsTypes(registry);
  RegisterNavigationTypes(registry);
  RegisterServiceTypes(registry);
  RegisterSdkTypes(registry);
  RegisterUiTypes(registry);
  RegisterRenderTypes(registry);
}

void EnsureEngineTypesRegistered() {
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished; if registration throws, the flag
  // stays unset and the next call tries again.
  std::call_once(once, [] { RegisterEngineTypes(ComponentRegistry::Instance()); });
}

}  // namespace engine
