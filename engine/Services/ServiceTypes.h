#pragma once
// Registration of the service components content may name: audio sources, particle systems,
// animators, clip players, cameras, the camera rig, decal projectors and splines.

namespace engine {

class ComponentRegistry;

void RegisterServiceTypes(ComponentRegistry& registry);

}  // namespace engine
