#include "platform/navigation/NavigationTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/navigation/NavMeshSurface.h"

namespace Platform::Navigation {

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<NavMeshSurface>();
}

} // namespace Platform::Navigation
