// Frame-loop costs of the platform core, streams and tasks.
//
//   ns_per_handler    one OnTick call in the per-frame dispatch of 10 000 behaviours
//   ns_per_delivery   one OnNext of a Subject with 1 000 subscribers (ns_per_subscriber: per call)
//   allocs_per_frame  heap allocations per frame in a steady scene with per-frame streams and
//                     routines (counted by the replaced global operator new, AllocationCounter.cpp)

#include "bench/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Tasks.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace Platform;
constexpr float kFrame = 1.0f / 60.0f;

struct Ticking : Behaviour {
    int Ticks = 0;
    void OnTick() override { ++Ticks; }
};

template <class F> double NanosecondsOf(benchmark::State& state, F&& body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_TickDispatch(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    constexpr int kBehaviours = 10000;
    Engine engine;
    for (int i = 0; i < kBehaviours; ++i)
        engine.CreateObject("B").AddComponent<Ticking>();
    engine.Frame(kFrame); // first ticks done
    double ns = NanosecondsOf(state, [&] { engine.Frame(kFrame); });
    state.counters["ns_per_handler"] = ns / (double(state.iterations()) * kBehaviours);
}
BENCHMARK(BM_TickDispatch)->Unit(benchmark::kMicrosecond);

void BM_SubjectDelivery(benchmark::State& state) {
    constexpr int kSubscribers = 1000;
    Rx::Subject<int> subject;
    int64_t sum = 0;
    for (int i = 0; i < kSubscribers; ++i)
        subject.Subscribe([&sum](int v) { sum += v; });
    int value = 0;
    double ns = NanosecondsOf(state, [&] { subject.OnNext(++value); });
    benchmark::DoNotOptimize(sum);
    state.counters["ns_per_delivery"] = ns / double(state.iterations());
    state.counters["ns_per_subscriber"] = ns / (double(state.iterations()) * kSubscribers);
}
BENCHMARK(BM_SubjectDelivery)->Unit(benchmark::kMicrosecond);

struct Streaming : Behaviour {
    Rx::DisposableBag Bag;
    int Ticks = 0;
    void OnActivate() override {
        Rx::EveryTick().Subscribe([this] { ++Ticks; }).AddTo(Bag);
        Rx::EveryLateTick()
            .Where([this] { return Ticks % 2 == 0; })
            .Subscribe([this] { ++Ticks; })
            .AddTo(Bag);
    }
    void OnDeactivate() override { Bag.Clear(); }
    void OnTick() override { ++Ticks; }
};

Tasks::Routine Looping(int& steps) {
    for (;;) {
        co_await Tasks::NextFrame();
        ++steps;
    }
}

void BM_SteadySceneAllocations(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    constexpr int kBehaviours = 1000;
    Engine engine;
    int steps = 0;
    for (int i = 0; i < kBehaviours; ++i) {
        auto& b = engine.CreateObject("S").AddComponent<Streaming>();
        if (i % 10 == 0) Tasks::StartRoutine(b, Looping(steps));
    }
    for (int i = 0; i < 10; ++i)
        engine.Frame(kFrame); // scratch buffers reach their size
    size_t before = AllocationCount();
    for (auto _ : state)
        engine.Frame(kFrame);
    state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_SteadySceneAllocations)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
