/*
 * Binds the name content uses for the settings component to its type.
 */
#include "engine/Sdk/SdkTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Sdk/SdkSettings.h"

namespace engine {

void RegisterSdkTypes(ComponentRegistry& registry) { registry.RegisterComponent<SdkSettings>("SdkSettings"); }

}  // namespace engine
