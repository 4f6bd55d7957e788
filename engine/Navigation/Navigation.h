#pragma once
// The navigation module: walkable surfaces, carving obstacles, agents and the world that builds
// the navmesh and moves the crowd. RegisterNavigationTypes names the components for content.

#include "engine/Navigation/NavMesh.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Navigation/NavMeshObstacle.h"
#include "engine/Navigation/NavMeshPath.h"
#include "engine/Navigation/NavMeshSurface.h"
#include "engine/Navigation/NavMeshWorld.h"

namespace engine {

class ComponentRegistry;

/// Registers NavMeshSurface, NavMeshObstacle and NavMeshAgent under their class names.
void RegisterNavigationTypes(ComponentRegistry& registry);

}  // namespace engine
