#pragma once
// The navigation of one engine: the current navigation mesh and the crowd of agents on it. A service
// made on first use through NavigationWorld::Of(engine), and a system: agents move in the tick
// phase, after the tick streams and tasks. Main thread only.

#include "platform/core/Engine.h"
#include "platform/navigation/NavMesh.h"

#include <memory>
#include <string>
#include <vector>

class dtCrowd;

namespace Platform::Navigation {

class NavAgent;
class NavObstacle;

struct BakeReport {
    bool Ok = false;
    float Milliseconds = 0.0f;
    int Polygons = 0;
    int Triangles = 0; ///< level triangles that went in
    std::string Error;
};

class NavigationWorld final : public EngineSystem {
public:
    /// After the tick streams (100) and the tasks.
    static constexpr int kSystemOrder = 500;

    explicit NavigationWorld(Engine& engine);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    static NavigationWorld& Of(Engine& engine) { return engine.Get<NavigationWorld>(); }

    /// Bakes a mesh from the static colliders under `root` and makes it current (agents are
    /// placed on it again). On failure logs an error naming the root and keeps the old mesh.
    /// `pending`: the tree is still being made (see NavMeshSource::Gather).
    BakeReport Bake(const SceneObject& root, const NavMeshSettings& settings = {}, bool pending = false);
    /// Makes `mesh` current (null clears it).
    void SetNavMesh(std::unique_ptr<NavMesh> mesh);
    const NavMesh* Mesh() const { return _mesh.get(); }

    /// Path corners between two points; false without a mesh or path.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;
    /// The nearest mesh point within `maxDistance` (across and up or down).
    bool SamplePosition(const Vec3& position, float maxDistance, Vec3& result) const;

    size_t AgentCount() const { return _agents.size(); }
    size_t ObstacleCount() const { return _obstacles.size(); }

    void OnTick() override;

private:
    friend class NavAgent;
    friend class NavObstacle;

    void AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(NavObstacle& obstacle);
    void PlaceObstacles(float dt);
    void PushOutOfObstacles();

    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    void AgentParametersChanged(NavAgent& agent);
    void Update(float dt);
    void RebuildCrowd();
    bool Place(NavAgent& agent, const Vec3& position);
    void Unplace(NavAgent& agent);
    void Request(NavAgent& agent);
    void WriteTransform(NavAgent& agent, float dt);
    void CheckArrival(NavAgent& agent);
    float RemainingDistance(const NavAgent& agent) const;
    void WarnOffMesh(NavAgent& agent);

    Engine& _engine;
    std::unique_ptr<NavMesh> _mesh;
    dtCrowd* _crowd = nullptr;
    int _capacity = 0;
    float _crowdRadius = 0.0f;
    std::vector<NavAgent*> _agents;
    std::vector<NavObstacle*> _obstacles;
    mutable std::vector<float> _corners; // scratch for path lengths
};

} // namespace Platform::Navigation
