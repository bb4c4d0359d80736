// Combat per physics step, with the real systems and bullet template:
// - targeting: 50 shooters x 50 targets on a floor with walls, line of sight checked; one scan;
// - 500 bullets in flight, each sweeping its step's path with a line cast: a whole frame that holds
//   exactly one physics step (the world step included; nothing else in the scene moves).
// Both report microseconds per physics step and heap allocations per step after a warm-up.

#include "bench/core/AllocationCounter.h"
#include "tests/game/player/CombatScene.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Platform;
using namespace Ketch::Components;
using Ketch::Testing::CombatScene;

namespace {

void Walls(CombatScene& s, std::mt19937& rng) {
    s.Wall({20, -0.5f, 20}, {60, 1, 60}, "Ground");
    std::uniform_real_distribution<float> at(0.0f, 40.0f);
    for (int i = 0; i < 24; ++i)
        s.Wall({at(rng), 1.0f, at(rng)}, i % 2 ? Vec3(6, 2, 0.4f) : Vec3(0.4f, 2, 6));
}

} // namespace

static void BM_Targeting50x50WithWalls(benchmark::State& state) {
    CombatScene s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0.0f, 40.0f);
    Walls(s, rng);
    const Physics::LayerMask walls = Physics::MaskOf(s.Layer("Obstacle"));
    {
        Engine::BuildScope scope(s.rt.GetEngine());
        for (int i = 0; i < 50; ++i) {
            SceneObject& o = s.Character("Shooter", {at(rng), 0, at(rng)});
            auto& t = o.AddComponent<CTargeting>();
            t.TargetGroupsIndexes = {1};
            t.ShootingRange = 15.0f;
            t.CheckWalls = true;
            t.WallsMask = walls;
            t.StoreVisibleTargets = true;
            s.Character("Target", {at(rng), 0, at(rng)}).AddComponent<CTarget>().GroupIndex = 1;
        }
    }
    s.Ready();
    auto& system = *s.rt.GetEngine().FindObject("Systems")->GetComponent<Ketch::Systems::ESTargeting>();
    system.FindTargets(); // warm-up: the lists reach their size
    const size_t before = AllocationCount();
    for (auto _ : state)
        system.FindTargets();
    state.counters["allocations_per_step"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_Targeting50x50WithWalls)->Unit(benchmark::kMicrosecond);

static void BM_500BulletsSwept(benchmark::State& state) {
    CombatScene s;
    std::mt19937 rng(11);
    Walls(s, rng);
    auto& shooter = s.Shooter("Gun", {20, 0, 20}, 0.0f);
    shooter.FastBulletTemplate = s.Template("combat/Bullet.json");
    shooter.FastBulletsVelocity = 40.0f;
    shooter.FastBulletsDespawnTime = 1000.0f; // they fly for the whole run
    s.Ready();
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), lift(0.02f, 0.3f);
    for (int i = 0; i < 500; ++i) {
        const float a = angle(rng);
        // Upwards, clear of the walls, so every bullet is still flying when measured.
        shooter.ShootFastBulletToPoint.OnNext(Vec3(20, 30, 20) + Vec3(std::cos(a), lift(rng) * 40.0f, std::sin(a)));
    }
    s.rt.Step(30); // warm-up: registrations, pools and Bullet's caches
    const size_t before = AllocationCount();
    int flying = 0;
    for (auto _ : state)
        s.rt.Step(1, 0.02f); // a frame of exactly one physics step (everything else is idle)
    for (CBullet* b : CBullet::GetAllComponents())
        flying += b->Launched.Value() && b->ViewPart && b->ViewPart->ActiveSelf();
    state.counters["allocations_per_step"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.counters["flying"] = flying;
}
BENCHMARK(BM_500BulletsSwept)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
