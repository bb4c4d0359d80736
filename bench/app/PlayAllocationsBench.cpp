// Heap allocations per frame over a played level: the game boots headless in this process, the
// built-in player plays it, and every frame is counted (the replaced operator new). Frames of
// steady play are those of the gameplay window while a round is being played: from a second after
// its start until its end is decided (the player's body reaches the finish, or the player dies);
// they should allocate nothing. The frames from then to the round's end (the win or lose sequence,
// a change of scene more than play) are counted apart. The floor is a frame of an empty engine,
// measured in the same run.

#include "bench/core/AllocationCounter.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIWindow.h"
#include "game/app/Events.h"
#include "game/app/MWorld.h"
#include "game/boot/AutoPlayer.h"
#include "game/opponents/CFinishZone.h"
#include "game/player/CHealth.h"
#include "game/ui/UIWGameplay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"
#include "platform/net/CurlWebRequests.h"
#include "platform/physics/Collider.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;

struct Counts {
    std::vector<size_t> PerFrame;
    void Add(size_t n) { PerFrame.push_back(n); }
    double Mean() const {
        if (PerFrame.empty()) return 0.0;
        double sum = 0;
        for (size_t n : PerFrame)
            sum += double(n);
        return sum / double(PerFrame.size());
    }
    double Median() const {
        if (PerFrame.empty()) return 0.0;
        std::vector<size_t> sorted = PerFrame;
        std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 2), sorted.end());
        return double(sorted[sorted.size() / 2]);
    }
    double WithAllocations() const {
        return double(std::count_if(PerFrame.begin(), PerFrame.end(), [](size_t n) { return n > 0; }));
    }
};

size_t EmptyEngineFrame() {
    Engine engine;
    for (int i = 0; i < 10; ++i)
        engine.Frame(kFrame);
    const size_t before = AllocationCount();
    engine.Frame(kFrame);
    return AllocationCount() - before;
}

void BM_AllocationsPerFrameOfAutoplay(benchmark::State& state) {
    const int frames = int(state.range(0));
    Counts all, steady, deciding;
    for (auto _ : state) {
        all = {};
        steady = {};
        deciding = {};
        Log::SetConsoleEnabled(false);
        Testing::TempDir dir;
        auto prefs = Storage::PrefsStore::OpenInDirectory(dir / "data");
        Engine engine;
        engine.SetService(prefs.get());
        Ketch::Testing::GameContent content(engine);
        Render::Renderer renderer(engine, std::make_unique<Render::NullBackend>());
        renderer.SetSurfaceSizeSource([] { return IVec2(540, 960); });
        engine.GetInput().SetScreenSize({540, 960});
        UI::UISystem ui(engine, std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf");
        Audio::AudioSystem audio(engine, Audio::AudioSystem::DefaultBackend(true));
        Net::CurlWebRequests web(engine); // as the game runs: the connection check polls it
        Device::DesktopDevice device(true, "bench", 540, 960);
        engine.SetService<Device::DeviceServices>(&device);
        Ketch::Boot::AutoPlayer player;
        FrameStartCallback play(engine, [&](Engine& e) { player.Step(e); });
        double roundStart = -1.0;
        bool decided = false;
        Rx::DisposableBag bag, round;
        Ketch::AppManagers::Events::RoundStarted()
            .Subscribe([&] {
                roundStart = engine.GetTime().UnscaledTotalTime();
                decided = false;
                // Watched from the round's start, so the watching allocates outside steady play.
                round.Clear();
                if (auto* zone = engine.FindActive<Ketch::Components::CFinishZone>())
                    if (Physics::Collider* collider = zone->ZoneCollider.Get())
                        collider->TriggerEntered()
                            .Subscribe([&](const Physics::TriggerContact& c) {
                                if (c.Other && !c.OtherIsTrigger &&
                                    c.Other->GetComponent<Ketch::Components::CPlayer>())
                                    decided = true;
                            })
                            .AddTo(round);
                auto* world = Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MWorld>();
                if (auto* player = world ? world->Player.Value() : nullptr)
                    if (auto* health = player->GetComponent<Ketch::Components::CHealth>())
                        health->Died.Subscribe([&] { decided = true; }).AddTo(round);
            })
            .AddTo(bag);
        Ketch::AppManagers::Events::RoundFinished().Subscribe([&](bool) { roundStart = -1.0; }).AddTo(bag);
        if (!engine.LoadSceneNow("Loading")) {
            state.SkipWithError("the loading scene did not load");
            return;
        }
        all.PerFrame.reserve(size_t(frames));
        steady.PerFrame.reserve(size_t(frames));
        const bool trace = std::getenv("KETCH_TRACE_ALLOCATIONS") != nullptr;
        bool tracing = false;
        for (int i = 0; i < frames; ++i) {
            if (trace && tracing) std::fprintf(stderr, "--- frame %d\n", i);
            const size_t before = AllocationCount();
            engine.Frame(kFrame);
            const size_t n = AllocationCount() - before;
            all.Add(n);
            auto* manager = Loomwork::Core::ManagersCore::Managers::Resolve<Loomwork::Core::UI::UIManager>();
            const bool gameplay =
                manager && dynamic_cast<Ketch::UI::UIWGameplay*>(manager->CurrentWindow().Value().Get());
            const bool inRound =
                gameplay && roundStart >= 0.0 && engine.GetTime().UnscaledTotalTime() - roundStart > 1.0;
            // The frame that decides starts the sequence (the finish's own reaction runs in it).
            const bool isSteady = inRound && !decided;
            if (isSteady)
                steady.Add(n);
            else if (inRound)
                deciding.Add(n);
            if (trace && tracing)
                std::fprintf(stderr, "--- frame %d was %s\n", i, isSteady ? "steady" : "not steady");
            // KETCH_TRACE_ALLOCATIONS=1 prints the call stacks of the next frame after a steady frame.
            SetAllocationTrace(isSteady && trace);
            tracing = isSteady;
        }
        SetAllocationTrace(false);
        round.Clear();
        bag.Clear();
        engine.Shutdown();
        engine.SetService<Device::DeviceServices>(nullptr);
    }
    state.counters["frames"] = double(all.PerFrame.size());
    state.counters["allocs_per_frame_mean"] = all.Mean();
    state.counters["allocs_per_frame_median"] = all.Median();
    state.counters["frames_with_allocs"] = all.WithAllocations();
    state.counters["steady_frames"] = double(steady.PerFrame.size());
    state.counters["steady_allocs_per_frame_mean"] = steady.Mean();
    state.counters["steady_frames_with_allocs"] = steady.WithAllocations();
    state.counters["deciding_frames"] = double(deciding.PerFrame.size());
    state.counters["deciding_frames_with_allocs"] = deciding.WithAllocations();
    state.counters["floor_empty_engine_frame"] = double(EmptyEngineFrame());
}
// 60 s of play: the menu, the first level (Level1) and on.
BENCHMARK(BM_AllocationsPerFrameOfAutoplay)->Arg(3600)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
