#include "platform/navigation/NavMesh.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <cmath>

namespace Platform::Navigation {

namespace {
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolygons = 1024;
constexpr int kMaxCorners = 256;
const float kEndExtents[3] = {2.0f, 4.0f, 2.0f};

/// Active; or, for a tree still being made, enabled on an object switched on up to the root.
bool SwitchedOn(const Behaviour& b, bool pending) {
    if (!pending) return b.IsActive();
    if (!b.Enabled()) return false;
    for (const Transform* t = &b.GetTransform(); t; t = t->Parent())
        if (!t->Object().ActiveSelf()) return false;
    return true;
}

/// True when a rigid body that is on sits on the collider's object or above it.
bool MovesWithABody(const Physics::Collider& c, bool pending) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        for (auto& b : t->Object().Behaviours())
            if (auto* rb = dynamic_cast<const Physics::RigidBody*>(b.get()); rb && SwitchedOn(*rb, pending))
                return true;
    return false;
}

struct RecastBuffers {
    rcHeightfield* Solid = nullptr;
    rcCompactHeightfield* Compact = nullptr;
    rcContourSet* Contours = nullptr;
    rcPolyMesh* Polys = nullptr;
    rcPolyMeshDetail* Detail = nullptr;
    ~RecastBuffers() {
        rcFreeHeightField(Solid);
        rcFreeCompactHeightfield(Compact);
        rcFreeContourSet(Contours);
        rcFreePolyMesh(Polys);
        rcFreePolyMeshDetail(Detail);
    }
};
} // namespace

float NavPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < Corners.size(); ++i)
        length += glm::distance(Corners[i - 1], Corners[i]);
    return length;
}

void NavMeshSource::Gather(const SceneObject& root, const NavMeshSettings& settings, bool pending) {
    Vertices.clear();
    Indices.clear();
    Walkable.clear();
    std::vector<Physics::Collider*> colliders;
    root.GetComponentsInChildren<Physics::Collider>(colliders);
    for (const Physics::Collider* c : colliders) {
        if (!SwitchedOn(*c, pending) || c->IsTrigger() || MovesWithABody(*c, pending)) continue;
        const Physics::LayerMask layer = Physics::MaskOf(c->Layer());
        const bool walkable = (settings.WalkableLayers & layer) != 0;
        if (!walkable && !(settings.ObstacleLayers & layer)) continue;
        const size_t before = Indices.size();
        c->AppendTriangles(Vertices, Indices);
        Walkable.insert(Walkable.end(), (Indices.size() - before) / 3, walkable);
    }
}

NavMesh::NavMesh() : _filter(std::make_unique<dtQueryFilter>()) {
    _filter->setIncludeFlags(kWalkFlag);
    _filter->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshSource& source, const NavMeshSettings& s,
                                        std::string& error) {
    const int triangleCount = int(source.Indices.size() / 3);
    const int vertexCount = int(source.Vertices.size());
    if (triangleCount == 0) {
        error = "no static colliders on the walkable or obstacle layers";
        return nullptr;
    }
    const float* verts = &source.Vertices[0].x;
    const int* tris = source.Indices.data();

    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    cfg.walkableHeight = int(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.AgentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.EdgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.EdgeMaxError;
    cfg.minRegionArea = s.MinRegionCells * s.MinRegionCells;
    cfg.mergeRegionArea = s.MergeRegionCells * s.MergeRegionCells;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.DetailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.DetailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.DetailSampleMaxError;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4096 || cfg.height > 4096) {
        error = "the level is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells; one tile holds at most 4096 x 4096";
        return nullptr;
    }

    // Floor where a walkable layer's triangle is flat enough; the rest only blocks.
    std::vector<unsigned char> areas(size_t(triangleCount), RC_NULL_AREA);
    const float minUp = std::cos(glm::radians(s.AgentMaxSlope));
    for (int i = 0; i < triangleCount; ++i) {
        if (!source.Walkable[size_t(i)]) continue;
        const Vec3& a = source.Vertices[size_t(tris[3 * i])];
        Vec3 n = glm::cross(source.Vertices[size_t(tris[3 * i + 1])] - a,
                            source.Vertices[size_t(tris[3 * i + 2])] - a);
        float len = glm::length(n);
        if (len > 0.0f && n.y / len > minUp) areas[size_t(i)] = RC_WALKABLE_AREA;
    }

    rcContext ctx(false);
    RecastBuffers rc;
    auto fail = [&](const char* step) {
        error = std::string("Recast failed to ") + step;
        return nullptr;
    };
    rc.Solid = rcAllocHeightfield();
    if (!rc.Solid ||
        !rcCreateHeightfield(&ctx, *rc.Solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("make the height field");
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris, areas.data(), triangleCount, *rc.Solid,
                              cfg.walkableClimb))
        return fail("rasterise the level");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rc.Solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.Solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rc.Solid);
    rc.Compact = rcAllocCompactHeightfield();
    if (!rc.Compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.Solid, *rc.Compact))
        return fail("compact the height field");
    rcFreeHeightField(rc.Solid);
    rc.Solid = nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rc.Compact)) return fail("erode the walkable area");
    if (!rcBuildDistanceField(&ctx, *rc.Compact)) return fail("build the distance field");
    if (!rcBuildRegions(&ctx, *rc.Compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("build regions");
    rc.Contours = rcAllocContourSet();
    if (!rc.Contours ||
        !rcBuildContours(&ctx, *rc.Compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.Contours))
        return fail("trace contours");
    rc.Polys = rcAllocPolyMesh();
    if (!rc.Polys || !rcBuildPolyMesh(&ctx, *rc.Contours, cfg.maxVertsPerPoly, *rc.Polys))
        return fail("build polygons");
    rc.Detail = rcAllocPolyMeshDetail();
    if (!rc.Detail || !rcBuildPolyMeshDetail(&ctx, *rc.Polys, *rc.Compact, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *rc.Detail))
        return fail("build the detail mesh");
    if (rc.Polys->npolys == 0) {
        error = "nothing is walkable (no flat floor on the walkable layers wide enough for an agent)";
        return nullptr;
    }
    if (rc.Polys->nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile";
        return nullptr;
    }
    for (int i = 0; i < rc.Polys->npolys; ++i) {
        rc.Polys->flags[i] = rc.Polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        rc.Polys->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = rc.Polys->verts;
    params.vertCount = rc.Polys->nverts;
    params.polys = rc.Polys->polys;
    params.polyAreas = rc.Polys->areas;
    params.polyFlags = rc.Polys->flags;
    params.polyCount = rc.Polys->npolys;
    params.nvp = rc.Polys->nvp;
    params.detailMeshes = rc.Detail->meshes;
    params.detailVerts = rc.Detail->verts;
    params.detailVertsCount = rc.Detail->nverts;
    params.detailTris = rc.Detail->tris;
    params.detailTriCount = rc.Detail->ntris;
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.AgentMaxClimb;
    rcVcopy(params.bmin, rc.Polys->bmin);
    rcVcopy(params.bmax, rc.Polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour could not make the mesh data";
        return nullptr;
    }

    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->_settings = s;
    mesh->_polygons = rc.Polys->npolys;
    mesh->_mesh = dtAllocNavMesh();
    if (!mesh->_mesh || dtStatusFailed(mesh->_mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data); // a tile that failed to load is not owned by the mesh
        error = "Detour could not load the mesh";
        return nullptr;
    }
    mesh->_query = dtAllocNavMeshQuery();
    if (!mesh->_query || dtStatusFailed(mesh->_query->init(mesh->_mesh, 2048))) {
        error = "Detour could not make a query";
        return nullptr;
    }
    return mesh;
}

bool NavMesh::SamplePosition(const Vec3& position, const Vec3& halfExtents, Vec3& result) const {
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(_query->findNearestPoly(&position.x, &halfExtents.x, _filter.get(), &ref, nearest)) ||
        !ref)
        return false;
    result = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    path.Corners.clear();
    path.Status = PathStatus::Invalid;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    _query->findNearestPoly(&from.x, kEndExtents, _filter.get(), &startRef, start);
    _query->findNearestPoly(&to.x, kEndExtents, _filter.get(), &endRef, end);
    if (!startRef || !endRef) return false;
    _pathPolygons.resize(size_t(kMaxPathPolygons) * sizeof(dtPolyRef));
    auto* polys = reinterpret_cast<dtPolyRef*>(_pathPolygons.data());
    int count = 0;
    dtStatus status =
        _query->findPath(startRef, endRef, start, end, _filter.get(), polys, &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[size_t(count - 1)] != endRef;
    if (partial) _query->closestPointOnPoly(polys[size_t(count - 1)], end, end, nullptr);
    _pathCorners.resize(size_t(kMaxCorners) * 3);
    const std::vector<float>& corners = _pathCorners;
    int cornerCount = 0;
    if (dtStatusFailed(_query->findStraightPath(start, end, polys, count, _pathCorners.data(), nullptr,
                                                nullptr, &cornerCount, kMaxCorners)))
        return false;
    for (int i = 0; i < cornerCount; ++i)
        path.Corners.emplace_back(corners[size_t(3 * i)], corners[size_t(3 * i + 1)],
                                  corners[size_t(3 * i + 2)]);
    path.Status = partial ? PathStatus::Partial : PathStatus::Complete;
    return !path.Corners.empty();
}

} // namespace Platform::Navigation
