#pragma once
// Registration of the UI components content may name.

namespace engine {

class ComponentRegistry;

void RegisterUiTypes(ComponentRegistry& registry);

}  // namespace engine
