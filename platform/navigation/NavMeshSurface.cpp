/*
 * Turns the fields set on a level's root into bake settings and runs the bake through the
 * NavigationWorld. OnCreate calls Bake, which resolves the layer names in Settings and hands the
 * object to the world; OnDestroy takes the mesh away if it is still this surface's own. The world
 * owns the mesh, and _baked only remembers which one came from here.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/assets/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform::Navigation {

void NavMeshSurface::Describe(Assets::Fields<NavMeshSurface>& f) {
    f.Field("AgentRadius", &NavMeshSurface::AgentRadius)
        .Field("AgentHeight", &NavMeshSurface::AgentHeight)
        .Field("AgentMaxClimb", &NavMeshSurface::AgentMaxClimb)
        .Field("AgentMaxSlope", &NavMeshSurface::AgentMaxSlope)
        .Field("CellSize", &NavMeshSurface::CellSize)
        .Field("CellHeight", &NavMeshSurface::CellHeight)
        .Field("WalkableLayers", &NavMeshSurface::WalkableLayers)
        .Field("ObstacleLayers", &NavMeshSurface::ObstacleLayers);
}

NavMeshSettings NavMeshSurface::Settings() const {
    const Physics::PhysicsSettings& layers = Physics::PhysicsWorld::Of(Object().GetEngine()).Settings();
    // An unknown name is logged and adds no bit, so the other names in the list still count; an
    // empty list gives 0.
    auto mask = [&](const std::vector<std::string>& names, const char* field) {
        Physics::LayerMask m = 0;
        for (const std::string& name : names) {
            const int layer = layers.NameToLayer(name);
            if (layer < 0)
                Log::Error("NavMeshSurface on '" + Object().Name() + "': " + field + " names '" + name +
                               "', which is no physics layer",
                           &Object());
            else
                m |= Physics::MaskOf(layer);
        }
        return m;
    };
    NavMeshSettings s;
    s.AgentRadius = AgentRadius;
    s.AgentHeight = AgentHeight;
    s.AgentMaxClimb = AgentMaxClimb;
    s.AgentMaxSlope = AgentMaxSlope;
    s.CellSize = CellSize;
    s.CellHeight = CellHeight;
    s.WalkableLayers = mask(WalkableLayers, "WalkableLayers");
    // The test is on the list, not on the mask: a list holding only unknown names gives 0, not
    // kAllLayers.
    s.ObstacleLayers = ObstacleLayers.empty() ? Physics::kAllLayers : mask(ObstacleLayers, "ObstacleLayers");
    return s;
}

bool NavMeshSurface::Bake() {
    NavigationWorld& world = NavigationWorld::Of(Object().GetEngine());
    // At creation the level's other components are not activated yet: they count if switched on.
    _report = world.Bake(Object(), Settings(), !IsActive());
    // A failed bake leaves the world's mesh in place, so _baked must keep its old value too.
    if (_report.Ok) _baked = world.Mesh();
    return _report.Ok;
}

void NavMeshSurface::OnCreate() {
    Bake();
}

void NavMeshSurface::OnDestroy() {
    if (!_baked) return;
    NavigationWorld& world = NavigationWorld::Of(Object().GetEngine());
    if (world.Mesh() == _baked) world.SetNavMesh(nullptr);
    _baked = nullptr;
}

} // namespace Platform::Navigation
