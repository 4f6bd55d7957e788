#pragma once
// Registration of the presentation components content may name: audio sources, particle
// systems, animators, clip players, cameras, the camera rig and decal projectors.

namespace engine {

class ComponentRegistry;

void RegisterServiceTypes(ComponentRegistry& registry);

}  // namespace engine
