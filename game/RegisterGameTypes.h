#pragma once
// Every game component and data asset that content may name.

namespace engine {
class ComponentRegistry;
}

namespace game {

/// One line per type, grouped by subsystem; adding a component adds its line here.
void RegisterGameTypes(engine::ComponentRegistry& registry);

}  // namespace game
