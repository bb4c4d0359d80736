// Physics and navigation on a 60 x 60 m level: 200 dynamic bodies, 100 agents.
//   BM_PhysicsStep      our world's cost per physics step
//   BM_PhysicsOverhead  the same bodies in our world and in a plain Bullet world, stepped side by
//                       side; overhead_ratio = ours / plain
//   BM_Frame            whole engine frames (physics steps, agents, everything)
//   BM_NavMeshBake      baking the level's navigation mesh
// Run with the release preset: build/release/bench/physics/physics_bench

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Platform;
using namespace Platform::Physics;
using namespace Platform::Navigation;

namespace {

constexpr int kBodies = 200;
constexpr int kAgents = 100;
constexpr float kStep = 0.02f;
constexpr int kKickEvery = 150; // steps; keeps the bodies from all falling asleep
constexpr int kGround = 3, kObstacle = 12;

/// A small fixed generator so every run and both worlds see the same numbers.
struct Lcg {
    uint32_t State;
    float Next() { // 0..1
        State = State * 1664525u + 1013904223u;
        return float(State >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

enum class Shape { Box, Sphere, Capsule };

struct BodyPiece {
    Shape Kind;
    Vec3 Position;
};
struct StaticPiece {
    Vec3 Position;
    Vec3 Size;
    int Layer;
};

struct LevelLayout {
    std::vector<StaticPiece> Statics;
    std::vector<BodyPiece> Bodies;
    std::vector<Vec3> Agents;

    LevelLayout() {
        Statics.push_back({{0, -0.5f, 0}, {60, 1, 60}, kGround});
        for (int side = 0; side < 4; ++side) {
            const float s = side < 2 ? -30.0f : 30.0f;
            Statics.push_back(side % 2 ? StaticPiece{{s, 1, 0}, {0.5f, 2, 60}, kObstacle}
                                       : StaticPiece{{0, 1, s}, {60, 2, 0.5f}, kObstacle});
        }
        Lcg rng{7};
        for (int i = 0; i < 24; ++i)
            Statics.push_back({{rng.Range(-25, 25), 1, rng.Range(-25, 25)},
                               {rng.Range(1, 4), 2, rng.Range(1, 4)},
                               kObstacle});
        for (int i = 0; i < kBodies; ++i)
            Bodies.push_back({Shape(i % 3),
                              {-24.0f + 2.5f * float(i % 20), 2.0f + float(i / 20) * 0.6f,
                               -22.5f + 5.0f * float((i / 20) % 10)}});
        for (int i = 0; i < kAgents; ++i)
            Agents.emplace_back(-27.0f + 5.4f * float(i % 10), 0, -27.0f + 5.4f * float(i / 10));
    }
};

const LevelLayout& Layout() {
    static const LevelLayout layout;
    return layout;
}

Vec3 Kick(Lcg& rng) {
    return {rng.Range(-1, 1), rng.Range(4, 7), rng.Range(-1, 1)};
}

/// The level in our engine.
struct OurLevel {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    SceneObject& root = engine.CreateObject("Level");
    std::vector<RigidBody*> bodies;
    std::vector<NavAgent*> agents;
    Lcg rng{11};

    explicit OurLevel(bool withAgents) {
        for (const StaticPiece& s : Layout().Statics) {
            SceneObject& o = engine.CreateObject("Static", &root.GetTransform());
            o.GetTransform().SetPosition(s.Position);
            o.SetLayer(s.Layer);
            o.AddComponent<BoxCollider>().SetSize(s.Size);
        }
        for (const BodyPiece& b : Layout().Bodies) {
            SceneObject& o = engine.CreateObject("Body");
            o.GetTransform().SetPosition(b.Position);
            if (b.Kind == Shape::Box) o.AddComponent<BoxCollider>().SetSize(Vec3(0.8f));
            if (b.Kind == Shape::Sphere) o.AddComponent<SphereCollider>().SetRadius(0.4f);
            if (b.Kind == Shape::Capsule) o.AddComponent<CapsuleCollider>().SetHeight(1.2f);
            bodies.push_back(&o.AddComponent<RigidBody>());
        }
        if (!withAgents) return;
        NavMeshSettings settings;
        settings.WalkableLayers = MaskOf(kGround);
        NavigationWorld::Of(engine).Bake(root, settings);
        for (const Vec3& p : Layout().Agents) {
            SceneObject& o = engine.CreateObject("Agent");
            o.GetTransform().SetPosition(p);
            agents.push_back(&o.AddComponent<NavAgent>());
        }
    }
    void KickBodies(Lcg& kicks) {
        for (RigidBody* b : bodies)
            b->AddForce(Kick(kicks), ForceMode::VelocityChange);
    }
    void Retarget() {
        for (NavAgent* a : agents) {
            const Vec3 p = a->GetTransform().Position(), d = a->Destination();
            if (!a->HasPath() || glm::distance(Vec2(p.x, p.z), Vec2(d.x, d.z)) < 0.5f)
                a->SetDestination({rng.Range(-27, 27), 0, rng.Range(-27, 27)});
        }
    }
};

/// The same statics and bodies in a plain Bullet world.
struct PlainLevel {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> dynamic;

    PlainLevel() {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (const StaticPiece& s : Layout().Statics)
            Add(std::make_unique<btBoxShape>(btVector3(s.Size.x, s.Size.y, s.Size.z) * 0.5f), s.Position, 0);
        for (const BodyPiece& b : Layout().Bodies) {
            std::unique_ptr<btCollisionShape> shape;
            if (b.Kind == Shape::Box) shape = std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f));
            if (b.Kind == Shape::Sphere) shape = std::make_unique<btSphereShape>(0.4f);
            if (b.Kind == Shape::Capsule) shape = std::make_unique<btCapsuleShape>(0.5f, 0.2f);
            dynamic.push_back(Add(std::move(shape), b.Position, 1));
        }
    }
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const Vec3& p, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_friction = 0.6f;
        info.m_angularDamping = 0.05f;
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    void KickBodies(Lcg& kicks) {
        for (btRigidBody* b : dynamic) {
            Vec3 k = Kick(kicks);
            b->setLinearVelocity(b->getLinearVelocity() + btVector3(k.x, k.y, k.z));
            b->activate(true);
        }
    }
    ~PlainLevel() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_PhysicsStep(benchmark::State& state) {
    OurLevel level(false);
    Lcg kicks{3};
    int step = 0;
    for (auto _ : state) {
        if (step++ % kKickEvery == 0) level.KickBodies(kicks);
        level.world.OnPhysicsStep(kStep);
        level.world.OnAfterPhysicsStep();
    }
    state.counters["bodies"] = double(level.world.BodyCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

void BM_PhysicsOverhead(benchmark::State& state) {
    OurLevel ours(false);
    PlainLevel plain;
    Lcg oursKicks{3}, plainKicks{3};
    double oursTime = 0, plainTime = 0;
    int step = 0;
    for (auto _ : state) {
        if (step++ % kKickEvery == 0) {
            ours.KickBodies(oursKicks);
            plain.KickBodies(plainKicks);
        }
        auto t0 = std::chrono::steady_clock::now();
        ours.world.OnPhysicsStep(kStep);
        ours.world.OnAfterPhysicsStep();
        auto t1 = std::chrono::steady_clock::now();
        plain.world.stepSimulation(kStep, 0, kStep);
        auto t2 = std::chrono::steady_clock::now();
        oursTime += Seconds(t1 - t0);
        plainTime += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t0));
    }
    const double n = double(state.iterations());
    state.counters["ours_ms_per_step"] = oursTime / n * 1e3;
    state.counters["plain_ms_per_step"] = plainTime / n * 1e3;
    state.counters["overhead_ratio"] = plainTime > 0 ? oursTime / plainTime : 0;
}
BENCHMARK(BM_PhysicsOverhead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
    OurLevel level(true);
    Lcg kicks{3};
    const int framesPerKick = kKickEvery * 5 / 6; // the same kick period in 60 Hz frames
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % framesPerKick == 0) level.KickBodies(kicks);
        level.Retarget();
        level.engine.Frame(1.0f / 60.0f);
    }
    int moving = 0;
    for (NavAgent* a : level.agents)
        moving += a->IsOnNavMesh() ? 1 : 0;
    state.counters["agents_on_mesh"] = moving;
    state.counters["bodies"] = double(level.world.BodyCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_NavMeshBake(benchmark::State& state) {
    OurLevel level(false);
    NavMeshSettings settings;
    settings.WalkableLayers = MaskOf(kGround);
    NavigationWorld& nav = NavigationWorld::Of(level.engine);
    BakeReport report;
    for (auto _ : state)
        report = nav.Bake(level.root, settings);
    state.counters["polygons"] = report.Polygons;
    state.counters["triangles"] = report.Triangles;
    state.counters["ok"] = report.Ok ? 1 : 0;
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
