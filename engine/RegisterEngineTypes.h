#pragma once
// Every engine component and data asset that content may name: one list per module, declared in
// the module's own header (`engine/Physics/Physics.h` has RegisterPhysicsTypes). This list knows
// the modules and the registry; a module knows the registry only, and the registry no module.

namespace engine {

class ComponentRegistry;

/// Each module's list: physics, navigation, services, SDKs, UI, drawing, in this order.
void RegisterEngineTypes(ComponentRegistry& registry);
/// RegisterEngineTypes into the process registry, the first time it is called in the process
/// (std::call_once: safe from engines starting on several threads).
void EnsureEngineTypesRegistered();

}  // namespace engine
