#pragma once
// Registration of the drawing components and assets content may name: ShapeRenderer,
// CharacterPose, DirectionalLight and Material.

namespace engine {

class ComponentRegistry;

void RegisterRenderTypes(ComponentRegistry& registry);

}  // namespace engine
