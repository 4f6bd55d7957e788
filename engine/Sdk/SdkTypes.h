#pragma once
// Registers the SDK stand-ins' component types (SdkSettings).

namespace engine {

class ComponentRegistry;

void RegisterSdkTypes(ComponentRegistry& registry);

}  // namespace engine
