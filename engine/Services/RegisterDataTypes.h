#pragma once
// Registers the component types of the data services and SDK stand-ins (Spline, SdkSettings).

namespace engine {

class ComponentRegistry;

void RegisterDataTypes(ComponentRegistry& registry);

}  // namespace engine
