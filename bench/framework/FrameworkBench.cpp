// Costs of the entity-component-system layer.
//
//   BM_RegistrationFrame    one frame of 10 000 entities and 3 systems in which 5 % of the entities
//                           switch a component: the switches, the entities' late ticks (one flag test
//                           each, a rebuild for the changed ones) and the systems' reactions.
//                           allocs_per_frame counts heap allocations in steady state.
//   BM_IdleFrame            the same scene with no switches (the floor of the frame).
//   BM_EntitiesWithComponent GetAllEntitiesWithComponent over 10 000 registered entities;
//                           allocs_per_call after the first call.
//
// Allocations are counted by the replaced global operator new (bench/core/AllocationCounter.cpp).

#include "bench/core/AllocationCounter.h"
#include "framework/core/ecs/EntitiesContainer.h"
#include "framework/core/ecs/OnComponentSystem.h"
#include "framework/core/ecs/System.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Platform;
using namespace Loomwork::Core::ECS;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEntities = 10000;
constexpr int kSwitchedPerFrame = kEntities / 20;

class CMove : public EntityComponent<CMove> {};
class CShoot : public EntityComponent<CShoot> {};
class CShield : public EntityComponent<CShield> {};

class ESMove : public System<ESMove, OnEntitySystem, OnEntitiesWithComponents<CMove>> {
protected:
    void OnEntityRegistered(Entity&) override { ++Registered; }

public:
    int Registered = 0;
};
class ESShootWhileMoving
    : public System<ESShootWhileMoving, OnEntitySystem, OnEntitiesWithComponents<CMove, CShoot>> {
protected:
    void OnEntityRegistered(Entity&) override { ++Registered; }
    void OnEntityUnregistered(Entity&) override { ++Unregistered; }

public:
    int Registered = 0, Unregistered = 0;
};
class CSShootUnshielded
    : public System<CSShootUnshielded, OnComponentSystem<CShoot>, OnEntitiesWithoutComponents<CShield>> {
protected:
    void OnComponentRegistered(CShoot&) override { ++Registered; }

public:
    int Registered = 0;
};

/// 10 000 entities (every one moves and shoots, every other one is shielded) and the 3 systems.
struct Scene {
    Engine engine;
    std::vector<CShoot*> shooters;
    int next = 0;

    Scene() {
        Log::SetConsoleEnabled(false);
        auto& systems = engine.CreateObject("Systems");
        systems.AddComponent<ESMove>();
        systems.AddComponent<ESShootWhileMoving>();
        systems.AddComponent<CSShootUnshielded>();
        shooters.reserve(kEntities);
        for (int i = 0; i < kEntities; ++i) {
            auto& o = engine.CreateObject("E");
            o.AddComponent<CMove>();
            shooters.push_back(&o.AddComponent<CShoot>());
            if (i % 2 == 0) o.AddComponent<CShield>();
        }
        for (int i = 0; i < 4; ++i)
            engine.Frame(kFrame);
    }

    /// Switches the next 5 % of the shooters (on if off, off if on).
    void Switch() {
        for (int i = 0; i < kSwitchedPerFrame; ++i) {
            CShoot* shoot = shooters[size_t(next)];
            shoot->SetEnabled(!shoot->Enabled());
            next = (next + 1) % kEntities;
        }
    }
};

void BM_RegistrationFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 200; ++i) { // every entity switched at least once: buffers and bag pools at size
        scene.Switch();
        scene.engine.Frame(kFrame);
    }
    const size_t before = AllocationCount();
    for (auto _ : state) {
        scene.Switch();
        scene.engine.Frame(kFrame);
    }
    state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
    auto* both = scene.engine.FindActive<ESShootWhileMoving>();
    state.counters["changes_per_frame"] =
        double(both->Registered + both->Unregistered) / double(state.iterations() + 200);
}
BENCHMARK(BM_RegistrationFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    Scene scene;
    const size_t before = AllocationCount();
    for (auto _ : state)
        scene.engine.Frame(kFrame);
    state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_EntitiesWithComponent(benchmark::State& state) {
    Scene scene;
    EntitiesContainer& container = *EntitiesContainer::Instance();
    benchmark::DoNotOptimize(
        container.GetAllEntitiesWithComponent<CShield>().size()); // the first call sizes the buffer
    const size_t before = AllocationCount();
    size_t found = 0;
    for (auto _ : state) {
        found = CShield::GetAllEntities().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocs_per_call"] = double(AllocationCount() - before) / double(state.iterations());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_EntitiesWithComponent)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
