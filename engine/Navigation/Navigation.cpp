/*
 * Adds the navigation components to the registry its caller passes in.
 */
#include "engine/Navigation/Navigation.h"

#include "engine/Content/ComponentRegistry.h"

namespace engine {

void RegisterNavigationTypes(ComponentRegistry& registry) {
  // Renaming a class in C++ leaves its registered string unchanged.
  registry.RegisterComponent<NavMeshSurface>("NavMeshSurface");
  registry.RegisterComponent<NavMeshObstacle>("NavMeshObstacle");
  registry.RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
