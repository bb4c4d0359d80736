#pragma once
// A baked navigation mesh (Recast/Detour, one tile) and its path queries.
//
// Baking takes the static colliders of a level (no rigid body on them or above them, not
// triggers, active) whose layer is in WalkableLayers or ObstacleLayers: surfaces of walkable
// layers that are flat enough become floor; everything else only blocks. Main thread only.
//
// Units: metres and degrees. A "corner" is a point where a path turns, on the mesh surface.

#include "platform/math/Math.h"
#include "platform/physics/PhysicsSettings.h"

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Platform {
class SceneObject;
}

namespace Platform::Navigation {

struct NavMeshSettings {
    float CellSize = 0.2f;   ///< horizontal voxel size
    float CellHeight = 0.1f; ///< vertical voxel size
    float AgentHeight = 2.0f;
    float AgentRadius = 0.5f; ///< the mesh keeps this far from walls
    float AgentMaxClimb = 0.4f;
    float AgentMaxSlope = 45.0f;
    int MinRegionCells = 8;    ///< smaller islands (in cells across) are dropped
    int MergeRegionCells = 20; ///< smaller regions merge into neighbours
    float EdgeMaxLength = 12.0f;
    float EdgeMaxError = 1.3f;         ///< cells
    float DetailSampleDistance = 6.0f; ///< cells
    float DetailSampleMaxError = 1.0f; ///< cells of height
    Physics::LayerMask WalkableLayers = Physics::kAllLayers;
    Physics::LayerMask ObstacleLayers = Physics::kAllLayers;
};

enum class PathStatus {
    Invalid, ///< no path (an end is not near the mesh)
    Partial, ///< ends at the reachable point nearest to the goal
    Complete,
};

struct NavPath {
    std::vector<Vec3> Corners; ///< from the start to the end, both included
    PathStatus Status = PathStatus::Invalid;
    /// Length along the corners.
    float Length() const;
};

/// Level geometry gathered for a bake: world-space triangles and whether each may be floor.
struct NavMeshSource {
    std::vector<Vec3> Vertices;
    std::vector<int> Indices;   ///< three per triangle
    std::vector<bool> Walkable; ///< one per triangle
    /// The static colliders under `root` (root included) on the settings' layers. `pending` also
    /// takes those of a tree still being made (enabled, on objects switched on, not activated yet).
    void Gather(const SceneObject& root, const NavMeshSettings& settings, bool pending = false);
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds a mesh; null with `error` set when the geometry has no floor or Recast fails.
    static std::unique_ptr<NavMesh> Build(const NavMeshSource& source, const NavMeshSettings& settings,
                                          std::string& error);

    /// The nearest point of the mesh within `halfExtents` of `position`.
    bool SamplePosition(const Vec3& position, const Vec3& halfExtents, Vec3& result) const;
    /// Corners of the shortest path between the points nearest to `from` and `to` (searched within
    /// 2 m across and 4 m up or down). False when there is no path at all.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;
    int PolygonCount() const { return _polygons; }
    const NavMeshSettings& Settings() const { return _settings; }

    dtNavMesh& Detour() const { return *_mesh; }
    dtNavMeshQuery& Query() const { return *_query; }
    const dtQueryFilter& Filter() const { return *_filter; }

private:
    NavMesh();

    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    std::unique_ptr<dtQueryFilter> _filter;
    NavMeshSettings _settings;
    int _polygons = 0;
    // Path scratch, sized once, so planning a path allocates nothing (main thread only).
    mutable std::vector<unsigned char> _pathPolygons; // polygon references, as bytes
    mutable std::vector<float> _pathCorners;
};

} // namespace Platform::Navigation
