// Whole frames of play on the two benchmark levels: the main scene with the built-in player on
// Bench12 (the player and 12 bots) and Bench100 (100 bots over a large field), headless. Each
// reports the median CPU time of a frame over 3 600 frames of play after a warm-up, the heap
// allocations per frame, and the same frames' cost divided by a floor measured in the same run:
// the level's static geometry with the same kinematic bodies and navigation agents walking, and
// nothing else (no game systems, no animation).

#include "bench/core/AllocationCounter.h"
#include "bench/game/BenchGame.h"
#include "game/configs/LevelsConfig.h"
#include "game/opponents/CBot.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Platform;
using Ketch::Bench::Game;
using Ketch::Bench::ThreadCpuMs;

namespace {

constexpr int kFrames = 3600;
constexpr int kWarmUp = Game::kWarmUp;

struct Measured {
    double MedianMs = 0.0;
    double AllocationsPerFrame = 0.0;
};

template <class F> Measured Frames(int count, F&& frame) {
    std::vector<double> times;
    times.reserve(size_t(count));
    const size_t before = AllocationCount();
    for (int i = 0; i < count; ++i) {
        const double t0 = ThreadCpuMs();
        frame();
        times.push_back(ThreadCpuMs() - t0);
    }
    const size_t allocations = AllocationCount() - before;
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    return {times[size_t(count / 2)], double(allocations) / count};
}

/// The floor: the level's geometry, and for every bot a kinematic capsule body and an agent
/// walking between two points, stepped by the engine with nothing else.
struct Floor {
    Testing::TestRuntime rt;
    Ketch::Testing::GameContent content{rt.GetEngine()};
    std::vector<Navigation::NavAgent*> agents;
    std::vector<Vec3> homes;

    explicit Floor(const char* level) {
        Engine& engine = rt.GetEngine();
        auto levels = content.Library.LoadConfig<Ketch::Configs::LevelsConfig>("configs/LevelsConfig.json");
        const Assets::ObjectTemplate* t = levels ? levels->FindLevel(level) : nullptr;
        if (!t) return;
        SceneObject& root = t->Instantiate(engine, nullptr);
        rt.Step(2);
        std::vector<Vec3> at;
        std::vector<Ketch::Components::CBot*> found;
        engine.FindAllActive(found);
        for (auto* bot : found)
            at.push_back(bot->GetTransform().Position());
        for (const char* gone : {"Enemies", "Routes", "Finish"})
            for (Transform* child : root.GetTransform().Children())
                if (child->Object().Name() == gone) engine.Destroy(child->Object());
        rt.Step(2);
        const int enemyLayer = Physics::PhysicsWorld::Of(engine).NameToLayer("Enemy");
        for (const Vec3& p : at) {
            SceneObject& o = rt.Create("Bare");
            o.SetLayer(enemyLayer);
            o.GetTransform().SetPosition(p);
            auto& capsule = o.AddComponent<Physics::CapsuleCollider>();
            capsule.SetHeight(1.8f);
            capsule.SetRadius(0.35f);
            capsule.SetCenter({0, 0.9f, 0});
            o.AddComponent<Physics::RigidBody>().SetKinematic(true);
            agents.push_back(&o.AddComponent<Navigation::NavAgent>());
            homes.push_back(p);
        }
        rt.Step(2);
        for (size_t i = 0; i < agents.size(); ++i)
            agents[i]->SetDestination(homes[i] + Vec3(3.0f, 0.0f, 2.0f));
    }
    void Frame() {
        rt.Step();
        // Back and forth, so the crowd keeps planning and walking as chasing bots do.
        const uint64_t frame = rt.GetTime().FrameCount();
        if (frame % 120 == 0)
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(homes[i] +
                                          ((frame / 120) % 2 ? Vec3(0.0f) : Vec3(3.0f, 0.0f, 2.0f)));
    }
};

void BM_Level(benchmark::State& state, const char* level) {
    for (auto _ : state) {
        // One engine at a time: the game's goes before the floor's is made.
        Measured play;
        int bots = 0;
        {
            Game game(level);
            bots = game.bots;
            if (bots == 0) {
                state.SkipWithError("the level has no bots (did it load?)");
                return;
            }
            play = Frames(kFrames, [&] { game.rt.Step(); });
        }
        Measured bare;
        {
            Floor floor(level);
            floor.rt.Step(kWarmUp / 4);
            bare = Frames(kFrames, [&] { floor.Frame(); });
        }
        state.SetIterationTime(play.MedianMs / 1000.0);
        state.counters["bots"] = double(bots);
        state.counters["frame_ms_median"] = play.MedianMs;
        state.counters["floor_ms_median"] = bare.MedianMs;
        state.counters["ratio_to_floor"] = bare.MedianMs > 0.0 ? play.MedianMs / bare.MedianMs : 0.0;
        state.counters["allocations_per_frame"] = play.AllocationsPerFrame;
        state.counters["floor_allocations_per_frame"] = bare.AllocationsPerFrame;
    }
}
BENCHMARK_CAPTURE(BM_Level, Bench12, "Bench12")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level, Bench100, "Bench100")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
