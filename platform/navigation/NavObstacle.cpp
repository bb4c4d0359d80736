/*
 * Joins an obstacle to its engine's NavigationWorld while active; _world, which the world sets and
 * clears, makes deactivating without having joined do nothing.
 */
#include "platform/navigation/NavObstacle.h"

#include "platform/assets/Fields.h"
#include "platform/navigation/NavigationWorld.h"

namespace Platform::Navigation {

void NavObstacle::Describe(Assets::Fields<NavObstacle>& f) {
    f.Field("Radius", &NavObstacle::Radius).Field("Height", &NavObstacle::Height);
}

void NavObstacle::OnActivate() {
    NavigationWorld::Of(Object().GetEngine()).AddObstacle(*this);
}

void NavObstacle::OnDeactivate() {
    if (_world) _world->RemoveObstacle(*this);
}

} // namespace Platform::Navigation
