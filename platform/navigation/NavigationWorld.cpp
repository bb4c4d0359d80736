/*
 * Runs the agents and obstacles of an engine as one Detour crowd on the current mesh. Each tick
 * first takes over moves made to the objects from outside, then places the obstacles, steps the
 * crowd, pushes agents out of obstacles, and last writes positions back and checks arrival. The
 * crowd is tied to its mesh and has a fixed capacity and largest radius, so a new mesh or
 * outgrowing either one means rebuilding it. An _index of -1 marks something listed here but not
 * in the crowd; destinations are kept on the agents, so they outlive a rebuild.
 */
#include "platform/navigation/NavigationWorld.h"

#include "platform/core/Log.h"
#include "platform/math/MathFunctions.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavObstacle.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Platform::Navigation {

namespace {
constexpr int kMaxCorners = 256;
constexpr float kArrivalTolerance = 0.05f; // with no stopping distance, this close counts as there
// Half extents in x, y, z: a destination is matched to the mesh up to 2 m to the side and 4 m
// above or below.
const float kTargetExtents[3] = {2.0f, 4.0f, 2.0f};

Vec3 ToVec3(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}

// Half extents again. A radius of 0.8 and height of 3 give 1.6 across and 1.5 up and down, so an
// origin at the body's middle still reaches the floor; small agents get at least 1 m each way.
Vec3 PlacementExtents(const NavAgent& a) {
    const float across = std::max(2.0f * a.Radius(), 1.0f);
    return Vec3(across, std::max(0.5f * a.Height(), 1.0f), across);
}

// The lower bounds keep radius and height above zero, and speed and acceleration from going
// negative. The ranges scale with the radius: 0.5 gives a 6 m collision query and a 15 m path
// optimisation range.
dtCrowdAgentParams ParamsOf(NavAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.Radius(), 0.01f);
    p.height = std::max(a.Height(), 0.01f);
    p.maxAcceleration = std::max(a.Acceleration(), 0.0f);
    p.maxSpeed = std::max(a.Speed(), 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    p.userData = &a;
    return p;
}
} // namespace

NavigationWorld::NavigationWorld(Engine& engine) : _engine(engine), _corners(size_t(kMaxCorners) * 3) {
    _engine.AddSystem(this, kSystemOrder);
}

// Leaving the engine first means no tick reaches a half-emptied world. Each Remove call erases its
// entry, which ends the loops, and clears the component's _world, so a later deactivation does not
// call into a destroyed world. The crowd goes last because the Remove calls still use it.
NavigationWorld::~NavigationWorld() {
    _engine.RemoveSystem(this);
    while (!_agents.empty())
        RemoveAgent(*_agents.back());
    while (!_obstacles.empty())
        RemoveObstacle(*_obstacles.back());
    dtFreeCrowd(_crowd);
}

BakeReport NavigationWorld::Bake(const SceneObject& root, const NavMeshSettings& settings, bool pending) {
    const auto start = std::chrono::steady_clock::now();
    BakeReport report;
    NavMeshSource source;
    source.Gather(root, settings, pending);
    report.Triangles = int(source.Indices.size() / 3);
    std::unique_ptr<NavMesh> mesh = NavMesh::Build(source, settings, report.Error);
    // Covers gathering and building, not the crowd rebuild in SetNavMesh. Time and triangle count
    // are filled in for a failed bake too, which returns below with the previous mesh still in
    // use.
    report.Milliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!mesh) {
        Log::Error("Navigation mesh not baked from '" + root.Name() + "': " + report.Error, &root);
        return report;
    }
    report.Ok = true;
    report.Polygons = mesh->PolygonCount();
    SetNavMesh(std::move(mesh));
    return report;
}

// The crowd holds a pointer to the Detour mesh, so it must be freed before _mesh is replaced. A
// null mesh is allowed: RebuildCrowd then stops early and everything stays listed but unplaced
// until the next mesh.
void NavigationWorld::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
    for (NavAgent* a : _agents)
        Unplace(*a);
    for (NavObstacle* o : _obstacles)
        o->_index = -1;
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    _capacity = 0;
    _mesh = std::move(mesh);
    RebuildCrowd();
}

bool NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    if (!_mesh) {
        path.Corners.clear();
        path.Status = PathStatus::Invalid;
        return false;
    }
    return _mesh->CalculatePath(from, to, path);
}

bool NavigationWorld::SamplePosition(const Vec3& position, float maxDistance, Vec3& result) const {
    return _mesh && _mesh->SamplePosition(position, Vec3(maxDistance), result);
}

// ---------------------------------------------------------------------------------------------
// Agents

void NavigationWorld::AddAgent(NavAgent& a) {
    if (a._world) return;
    a._world = this;
    a._index = -1;
    a._placeTried = false;
    a._warned = false;
    _agents.push_back(&a);
    if (!_mesh) return;
    // The list already includes the new agent: with a capacity of 64, the 64th still fits and the
    // 65th forces a rebuild.
    if (!_crowd || int(_agents.size() + _obstacles.size()) > _capacity || a._radius > _crowdRadius)
        RebuildCrowd(); // places every agent, this one too
    else if (!Place(a, a.GetTransform().Position()))
        WarnOffMesh(a);
}

void NavigationWorld::RemoveAgent(NavAgent& a) {
    if (a._world != this) return;
    Unplace(a);
    std::erase(_agents, &a);
    a._world = nullptr;
    // The destination is dropped as well, so an agent added again starts with nowhere to go.
    a._hasDestination = a._requested = a._arrived = false;
}

void NavigationWorld::AgentParametersChanged(NavAgent& a) {
    // An agent outside the crowd needs nothing here, since Place reads its parameters afresh.
    if (a._index < 0 || !_crowd) return;
    if (a._radius > _crowdRadius) {
        RebuildCrowd();
        return;
    }
    dtCrowdAgentParams params = ParamsOf(a);
    _crowd->updateAgentParameters(a._index, &params);
}

// Makes a new crowd for everything listed and places the agents again, which renews their
// requests. Obstacles only lose their slot here; PlaceObstacles gives them one on the next step.
// Without a mesh it only tears down.
void NavigationWorld::RebuildCrowd() {
    for (NavAgent* a : _agents)
        Unplace(*a);
    for (NavObstacle* o : _obstacles)
        o->_index = -1;
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    if (!_mesh) return;
    _capacity = 64;
    // Doubles from 64 until all fit: 150 agents and obstacles together give 256.
    while (_capacity < int(_agents.size() + _obstacles.size()))
        _capacity *= 2;
    // Starting at 1 m lets later agents and obstacles up to that radius join without another
    // rebuild.
    _crowdRadius = 1.0f;
    for (NavAgent* a : _agents)
        _crowdRadius = std::max(_crowdRadius, a->_radius);
    for (NavObstacle* o : _obstacles)
        _crowdRadius = std::max(_crowdRadius, o->Radius);
    _crowd = dtAllocCrowd();
    if (!_crowd || !_crowd->init(_capacity, _crowdRadius, &_mesh->Detour())) {
        Log::Error("Navigation crowd could not be made for " + std::to_string(_capacity) + " agents");
        dtFreeCrowd(_crowd);
        _crowd = nullptr;
        return;
    }
    // Slot 0 is the one ParamsOf selects. The copy is taken after init, which fills in the
    // defaults, so the values not set here keep them.
    dtObstacleAvoidanceParams avoidance = *_crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    _crowd->setObstacleAvoidanceParams(0, &avoidance);
    for (NavAgent* a : _agents)
        if (!Place(*a, a->GetTransform().Position())) WarnOffMesh(*a);
}

// Puts the agent on the nearest mesh point and snaps its object there; false when no polygon is in
// reach or the crowd has no free slot. The attempt and the version are recorded before any early
// return, so Update retries a failed placement only after the transform changes, not every tick.
bool NavigationWorld::Place(NavAgent& a, const Vec3& position) {
    a._placeTried = true;
    Transform& t = a.GetTransform();
    a._version = t.Version();
    if (!_crowd) return false;
    const Vec3 extents = PlacementExtents(a);
    dtPolyRef ref = 0;
    float nearest[3];
    _mesh->Query().findNearestPoly(&position.x, &extents.x, &_mesh->Filter(), &ref, nearest);
    if (!ref) return false;
    dtCrowdAgentParams params = ParamsOf(a);
    const int index = _crowd->addAgent(nearest, &params);
    if (index < 0) return false;
    a._index = index;
    a._warned = false;
    t.SetPosition(ToVec3(nearest));
    // Read again after SetPosition, or Update would take this snap for a move made by outside
    // code.
    a._version = t.Version();
    if (a._hasDestination) Request(a);
    return true;
}

// Keeps _hasDestination, so the next Place asks for the same destination again.
void NavigationWorld::Unplace(NavAgent& a) {
    if (a._index >= 0 && _crowd) _crowd->removeAgent(a._index);
    a._index = -1;
    a._requested = false;
}

void NavigationWorld::WarnOffMesh(NavAgent& a) {
    // One warning for each time off the mesh: Place clears the flag once it succeeds.
    if (a._warned) return;
    a._warned = true;
    Log::Warning("NavAgent on '" + a.Object().Name() + "' is not on a navigation mesh; it stands still", &a);
}

// Turns the agent's destination into a crowd target. _pathEnd is set even for a stopped agent,
// because RemainingDistance measures to it.
void NavigationWorld::Request(NavAgent& a) {
    if (a._index < 0 || !a._hasDestination) return;
    dtPolyRef ref = 0;
    float nearest[3];
    _mesh->Query().findNearestPoly(&a._destination.x, kTargetExtents, &_mesh->Filter(), &ref, nearest);
    if (!ref) return;
    a._pathEnd = ToVec3(nearest);
    a._arrived = false;
    if (a._stopped) {
        _crowd->resetMoveTarget(a._index);
        a._requested = false;
        return;
    }
    const Vec3 position = ToVec3(_crowd->getAgent(a._index)->npos);
    // Straight-line distance, height included: with a stopping distance of 1.5, a goal 1.2 m away
    // counts as reached at once and no target is requested.
    if (glm::distance(position, a._pathEnd) <= std::max(a._stoppingDistance, kArrivalTolerance)) {
        _crowd->resetMoveTarget(a._index);
        a._requested = false;
        a._arrived = true;
        return;
    }
    a._requested = _crowd->requestMoveTarget(a._index, ref, nearest);
}

void NavigationWorld::CheckArrival(NavAgent& a) {
    if (!a._requested) return;
    const dtCrowdAgent* ag = _crowd->getAgent(a._index);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a._requested = false;
        a._arrived = true; // nowhere to go: stands
        return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return; // still planning
    a._pathEnd = ToVec3(ag->targetPos);                        // moved inside reach for a partial path
    // The crowd keeps only the next few corners. Unless the last one is flagged as the path's end,
    // the sum below would cover just part of the way and could report arrival too early.
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return;
    // Adds the legs from the agent through its corners: 3 m to the first and 4 m on to the second
    // leave 7 m.
    float left = glm::distance(ToVec3(ag->npos), ToVec3(ag->cornerVerts));
    for (int i = 1; i < ag->ncorners; ++i)
        left += glm::distance(ToVec3(&ag->cornerVerts[3 * (i - 1)]), ToVec3(&ag->cornerVerts[3 * i]));
    if (left > std::max(a._stoppingDistance, kArrivalTolerance)) return;
    _crowd->resetMoveTarget(a._index); // slows down to a stand within its acceleration
    a._requested = false;
    a._arrived = true;
}

// Zero without a destination or a place in the crowd. A stopped agent gets a freshly planned path,
// a moving one is measured along its corridor, and while planning or after arrival the straight
// line to _pathEnd serves.
float NavigationWorld::RemainingDistance(const NavAgent& a) const {
    if (a._index < 0 || !a._hasDestination || !_crowd) return 0.0f;
    const dtCrowdAgent* ag = _crowd->getAgent(a._index);
    const Vec3 position = ToVec3(ag->npos);
    if (a._stopped) {
        NavPath path;
        return _mesh->CalculatePath(position, a._pathEnd, path) ? path.Length() : 0.0f;
    }
    if (!a._requested || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::distance(position, a._pathEnd);
    const dtPathCorridor& corridor = ag->corridor;
    int count = 0;
    _mesh->Query().findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                                    corridor.getPathCount(), _corners.data(), nullptr, nullptr, &count,
                                    kMaxCorners);
    if (count == 0) return glm::distance(position, a._pathEnd);
    float left = glm::distance(position, ToVec3(_corners.data()));
    for (int i = 1; i < count; ++i)
        left += glm::distance(ToVec3(&_corners[size_t(3 * (i - 1))]), ToVec3(&_corners[size_t(3 * i)]));
    return left;
}

void NavigationWorld::WriteTransform(NavAgent& a, float dt) {
    const dtCrowdAgent* ag = _crowd->getAgent(a._index);
    Transform& t = a.GetTransform();
    const Vec3 position = ToVec3(ag->npos);
    if (position != t.Position()) t.SetPosition(position);
    // The second component holds the z velocity, so atan2(x, z) below gives a yaw of 0 degrees
    // facing +z. At 0.05 m/s or less the heading is left alone, as so small a velocity gives no
    // steady direction.
    const Vec2 flat(ag->vel[0], ag->vel[2]);
    if (a._updateRotation && dt > 0.0f && glm::length(flat) > 0.05f) {
        const Vec3 forward = t.Forward();
        const float current = glm::degrees(std::atan2(forward.x, forward.z));
        const float target = glm::degrees(std::atan2(flat.x, flat.y));
        // The most it may turn in this step: 120 degrees per second over 0.02 s is 2.4 degrees, so
        // a 90 degree turn is spread over many ticks.
        const float step = std::max(a._angularSpeed, 0.0f) * dt;
        const float yaw = current + std::clamp(Math::DeltaAngle(current, target), -step, step);
        // Sets a pure yaw about the up axis; any pitch or roll on the object is lost.
        t.SetRotation(glm::angleAxis(glm::radians(yaw), kUp));
    }
    // Must come after both writes, so that Update sees only changes made by others.
    a._version = t.Version();
}

void NavigationWorld::Update(float dt) {
    if (!_mesh || !_crowd) {
        for (NavAgent* a : _agents)
            WarnOffMesh(*a);
        return;
    }
    // Runs before the dt check, so objects moved by code are placed again even when no time
    // passes.
    for (NavAgent* a : _agents) {
        const uint32_t version = a->GetTransform().Version();
        if (a->_index >= 0) {
            if (version == a->_version) continue;
            // Turning the object leaves the agent where it is.
            if (a->GetTransform().Position() == ToVec3(_crowd->getAgent(a->_index)->npos)) {
                // Remembers the turn, so the position is not compared again until the next change.
                a->_version = version;
                continue;
            }
            // Code moved the object: the agent goes on from there.
            Unplace(*a);
            if (!Place(*a, a->GetTransform().Position())) WarnOffMesh(*a);
        } else if (!a->_placeTried || version != a->_version) {
            // Off the mesh: tries once, then again only when the object has changed.
            if (!Place(*a, a->GetTransform().Position())) WarnOffMesh(*a);
        }
    }
    // PlaceObstacles divides by dt, so zero must not get past here.
    if (dt <= 0.0f) return;
    PlaceObstacles(dt);
    _crowd->update(dt, nullptr);
    // Has to sit between the crowd step and WriteTransform, so objects never show the position
    // inside an obstacle that the push corrects.
    PushOutOfObstacles();
    for (NavAgent* a : _agents) {
        if (a->_index < 0) continue;
        WriteTransform(*a, dt);
        CheckArrival(*a);
    }
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void NavigationWorld::AddObstacle(NavObstacle& o) {
    if (o._world) return;
    o._world = this;
    o._index = -1;
    o._hasLast = false;
    _obstacles.push_back(&o);
    // Makes room only; the slot itself is taken in PlaceObstacles, which runs on each step with
    // time in it.
    if (_mesh && (!_crowd || int(_agents.size() + _obstacles.size()) > _capacity || o.Radius > _crowdRadius))
        RebuildCrowd();
}

void NavigationWorld::RemoveObstacle(NavObstacle& o) {
    if (o._world != this) return;
    if (o._index >= 0 && _crowd) _crowd->removeAgent(o._index);
    o._index = -1;
    std::erase(_obstacles, &o);
    o._world = nullptr;
}

void NavigationWorld::PlaceObstacles(float dt) {
    for (NavObstacle* o : _obstacles) {
        const Vec3 position = o->GetTransform().Position();
        const Vec3 extents(std::max(2.0f * o->Radius, 1.0f), std::max(0.5f * o->Height, 1.0f),
                           std::max(2.0f * o->Radius, 1.0f));
        dtPolyRef ref = 0;
        float nearest[3];
        _mesh->Query().findNearestPoly(&position.x, &extents.x, &_mesh->Filter(), &ref, nearest);
        if (!ref) { // off the mesh (in the air, say): agents need not mind it
            if (o->_index >= 0) _crowd->removeAgent(o->_index);
            o->_index = -1;
            // Coming back onto the mesh starts at zero velocity, instead of one worked out from a
            // position recorded before it left.
            o->_hasLast = false;
            continue;
        }
        if (o->_index < 0) {
            dtCrowdAgentParams p{};
            p.radius = std::max(o->Radius, 0.01f);
            p.height = std::max(o->Height, 0.01f);
            p.collisionQueryRange = p.radius * 4.0f;
            p.pathOptimizationRange = p.radius * 4.0f;
            p.updateFlags = 0; // it never plans or steers: it is only there to be seen
            p.userData = nullptr;
            o->_index = _crowd->addAgent(nearest, &p);
            if (o->_index < 0) continue;
            o->_hasLast = false;
        }
        dtCrowdAgent* ag = _crowd->getEditableAgent(o->_index);
        // Taken from the object's own movement: 0.1 m in 0.02 s gives 5 m/s. The first step after
        // placement has no earlier position and uses zero.
        const Vec3 velocity = o->_hasLast ? (position - o->_last) / dt : Vec3(0.0f);
        o->_last = position;
        o->_hasLast = true;
        // Overwrites whatever the crowd did with this slot in its last step; corridor and npos
        // must agree on the same point.
        ag->corridor.reset(ref, nearest);
        dtVcopy(ag->npos, nearest);
        dtVset(ag->vel, velocity.x, 0.0f, velocity.z);
        // Avoidance reads a neighbour's desired velocity as well as its actual one, so both are
        // set.
        dtVcopy(ag->dvel, ag->vel);
    }
}

void NavigationWorld::PushOutOfObstacles() {
    if (_obstacles.empty()) return;
    for (NavAgent* a : _agents) {
        if (a->_index < 0) continue;
        dtCrowdAgent* ag = _crowd->getEditableAgent(a->_index);
        for (const NavObstacle* o : _obstacles) {
            if (o->_index < 0) continue;
            const Vec3 centre = o->GetTransform().Position();
            Vec3 away(ag->npos[0] - centre.x, 0.0f, ag->npos[2] - centre.z);
            // Radii of 0.4 and 0.5 give a reach of 0.9: an agent 0.6 m from the centre is moved
            // out to 0.9 m. Heights of 1.8 and 2 let the pair pass when their positions are over
            // 1.9 m apart vertically.
            const float reach = ag->params.radius + o->Radius;
            const float d = glm::length(away);
            if (d >= reach || std::abs(ag->npos[1] - centre.y) > 0.5f * (ag->params.height + o->Height))
                continue;
            // Straight out from the centre (or along the agent's own heading when it stands on it).
            if (d > 1e-4f)
                away /= d;
            else
                away = glm::length(Vec2(ag->vel[0], ag->vel[2])) > 1e-4f
                           ? -glm::normalize(Vec3(ag->vel[0], 0.0f, ag->vel[2]))
                           : Vec3(1.0f, 0.0f, 0.0f);
            // For an agent standing on the centre, away points against its velocity, or along +x
            // when it is at rest.
            const Vec3 to = centre + away * reach;
            const float target[3] = {to.x, ag->npos[1], to.z};
            // Moves along the mesh and stops at its edges, so an agent next to a wall may end up
            // closer than reach. The result is copied to npos, from which the next obstacle in the
            // list is checked.
            ag->corridor.movePosition(target, &_mesh->Query(), &_mesh->Filter());
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
    }
}

void NavigationWorld::OnTick() {
    Update(_engine.GetTime().DeltaTime());
}

} // namespace Platform::Navigation
