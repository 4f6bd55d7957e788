#pragma once
// Registration of the presentation components content may name: audio sources, particle
// systems, animators, clip players, cameras and the camera rig.

namespace engine {

class ComponentRegistry;

void RegisterServiceTypes(ComponentRegistry& registry);

}  // namespace engine
