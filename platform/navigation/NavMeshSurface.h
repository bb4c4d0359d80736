#pragma once
// Sits on a level's root: bakes the navigation mesh from the static colliders under it once the
// level's tree exists (creation), and clears the mesh again when the level goes (destruction),
// unless another surface has baked since. Floors come from the walkable layers; the obstacle
// layers only block (empty: every layer blocks).

#include "platform/core/Behaviour.h"
#include "platform/navigation/NavigationWorld.h"

#include <string>
#include <vector>

namespace Platform::Assets {
template <class T> class Fields;
}

namespace Platform::Navigation {

class NavMeshSurface final : public Behaviour {
public:
    float AgentRadius = 0.4f;
    float AgentHeight = 1.8f;
    float AgentMaxClimb = 0.4f;
    float AgentMaxSlope = 45.0f;
    float CellSize = 0.2f;
    float CellHeight = 0.1f;
    std::vector<std::string> WalkableLayers{"Ground"};
    std::vector<std::string> ObstacleLayers;

    static void Describe(Assets::Fields<NavMeshSurface>& f);

    /// Bakes now (creation does this); false when nothing could be baked (the error is logged).
    bool Bake();
    const BakeReport& Report() const { return _report; }
    /// The settings the fields make, with layer names resolved (unknown names are logged).
    NavMeshSettings Settings() const;

    void OnCreate() override;
    void OnDestroy() override;

private:
    const NavMesh* _baked = nullptr;
    BakeReport _report;
};

} // namespace Platform::Navigation
