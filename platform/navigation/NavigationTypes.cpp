/*
 * Adds the navigation components to the type registry, which needs their full definitions and so
 * includes all three headers.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavObstacle.h"

namespace Platform::Navigation {

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<NavMeshSurface>();
    registry.Add<NavAgent>();
    registry.Add<NavObstacle>();
}

} // namespace Platform::Navigation
