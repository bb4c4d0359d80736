// A shot jump on Bench12 (the player and 12 bots), headless, in the main scene: after the built-in
// player's warm-up, the character leaps at the nearest bot, ten taps mark what the camera sees
// (bots first, then the ground beside them) and the ten fast bullets fly. Reports the median and
// the worst CPU time of a frame in the stage and in the burst (from the stage's end until the
// landing), and their ratio to the floor measured in the same run: the same level's frames of
// steady play just before each jump. Five jumps.

#include "bench/core/AllocationCounter.h"
#include "framework/core/managers/Managers.h"
#include "game/app/AppParameters.h"
#include "game/app/MCamera.h"
#include "game/app/MWorld.h"
#include "game/boot/AutoPlayer.h"
#include "game/opponents/CEnemy.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerShotJump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceServices.h"
#include "platform/render/Camera.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

using namespace Platform;

namespace {

constexpr int kWarmUp = 600;
constexpr int kJumps = 5;
constexpr int kPlayFrames = 120; // the floor before each jump
constexpr int kMarks = 10;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Samples {
    std::vector<double> Ms;
    size_t Allocations = 0;
    double Median() {
        if (Ms.empty()) return 0.0;
        std::nth_element(Ms.begin(), Ms.begin() + Ms.size() / 2, Ms.end());
        return Ms[Ms.size() / 2];
    }
    double Max() const { return Ms.empty() ? 0.0 : *std::max_element(Ms.begin(), Ms.end()); }
    double AllocationsPerFrame() const { return Ms.empty() ? 0.0 : double(Allocations) / double(Ms.size()); }
};

struct JumpGame {
    Storage::PrefsStore prefs{std::make_unique<Storage::MemoryPrefsBackend>()};
    Testing::TestRuntime rt;
    UI::UISystem ui{rt.GetEngine(), ""};
    Audio::AudioSystem audio{rt.GetEngine(), Audio::AudioSystem::DefaultBackend(true)};
    Device::DesktopDevice device{true, "com.ketchstudio.ketch", 540, 960};
    Ketch::Testing::GameContent content{rt.GetEngine()};
    Ketch::Boot::AutoPlayer player;
    std::vector<Ketch::Components::CEnemy*> enemies;

    JumpGame() {
        Ketch::AppManagers::AppParameters::StartLevel = "Bench12";
        Engine& engine = rt.GetEngine();
        engine.SetService(&prefs);
        engine.SetService<Device::DeviceServices>(&device);
        engine.GetInput().SetScreenSize({540, 960});
        engine.FrameStarted = [this](Engine& e) { player.Step(e); };
        engine.LoadSceneNow("Loading");
        rt.Step(kWarmUp);
        // From here on the bench's own finger: the built-in player lets go.
        engine.FrameStarted = {};
        engine.GetInput().PushPointer({PointerInput::Type::Up, 7, {270, 270}}); // its finger's id
        rt.Step(2);
    }
    ~JumpGame() { Ketch::AppManagers::AppParameters::StartLevel.clear(); }

    void Frame(Samples& s) {
        const size_t before = AllocationCount();
        const double t0 = ThreadCpuMs();
        rt.Step();
        s.Ms.push_back(ThreadCpuMs() - t0);
        s.Allocations += AllocationCount() - before;
    }
    /// Where to tap for the n-th mark: a living bot's body on screen, else the ground beside it.
    bool TapPoint(int n, Vec2& at) {
        auto* camera = Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MCamera>();
        Render::Camera* cam = camera ? camera->MainCamera() : nullptr;
        if (!cam) return false;
        enemies.clear();
        rt.GetEngine().FindAllActive(enemies);
        std::vector<Vec3> seen;
        for (auto* e : enemies) {
            const Vec3 v = cam->WorldToViewportPoint(e->GetTransform().Position() + Vec3(0, 1.0f, 0));
            if (!e->IsDead && v.z > 0 && v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f)
                seen.push_back(Vec3(v.x, v.y, 0));
        }
        if (seen.empty()) return false;
        const Vec3 v = seen[size_t(n) % seen.size()];
        const float below = n < int(seen.size()) ? 0.0f : 0.04f; // then the ground at their feet
        at = Vec2(v.x, v.y - below) * rt.GetEngine().GetInput().ScreenSize();
        return true;
    }
};

void BM_ShotJump(benchmark::State& state) {
    for (auto _ : state) {
        JumpGame g;
        auto* world = Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MWorld>();
        Ketch::Components::CPlayer* p = world ? world->Player.Value() : nullptr;
        auto* jump = p ? p->GetComponent<Ketch::Components::CPlayerShotJump>() : nullptr;
        auto* health = p ? p->GetComponent<Ketch::Components::CHealth>() : nullptr;
        auto* shooter = p ? p->GetComponent<Ketch::Components::CBulletShooter>() : nullptr;
        if (!jump || !health || !shooter) {
            state.SkipWithError("no player with a shot jump (did Bench12 load?)");
            return;
        }
        int fastShots = 0;
        Rx::DisposableBag bag;
        shooter->ShootFastBulletToPoint.Subscribe([&](const Vec3&) { ++fastShots; }).AddTo(bag);
        Samples play, stage, burst;
        int stages = 0;
        for (int j = 0; j < kJumps; ++j) {
            health->Invulnerable.SetValue(true); // the bench measures jumps, not a death
            for (int i = 0; i < kPlayFrames; ++i)
                g.Frame(play);
            // Leap at the nearest living bot.
            g.enemies.clear();
            g.rt.GetEngine().FindAllActive(g.enemies);
            const Vec3 from = p->GetTransform().Position();
            Vec3 best(0.0f);
            float bestD = 1e9f;
            for (auto* e : g.enemies) {
                const Vec3 d = e->GetTransform().Position() - from;
                if (!e->IsDead && glm::length(d) < bestD) {
                    bestD = glm::length(d);
                    best = d;
                }
            }
            if (bestD > 1e8f) break;
            jump->ActivateShotJump.OnNext(best);
            for (int i = 0; i < 240 && jump->InJump.Value() && !jump->InShootingMode.Value(); ++i)
                g.Frame(play);
            if (!jump->InShootingMode.Value()) {
                for (int i = 0; i < 240 && jump->InJump.Value(); ++i)
                    g.rt.Step();
                continue;
            }
            ++stages;
            for (int n = 0, frame = 0; jump->InShootingMode.Value() && frame < 600; ++frame) {
                // A tap is a touch down and up a frame later, through the input queue.
                Vec2 at;
                if (frame % 2 == 0 && n < kMarks && g.TapPoint(n, at)) {
                    g.rt.GetEngine().GetInput().PushPointer({PointerInput::Type::Down, 3, at});
                    g.Frame(stage);
                    g.rt.GetEngine().GetInput().PushPointer({PointerInput::Type::Up, 3, at});
                    ++n;
                }
                g.Frame(stage);
            }
            for (int i = 0; i < 240 && jump->InJump.Value(); ++i)
                g.Frame(burst);
            for (int i = 0; i < 70; ++i)
                g.rt.Step(); // past the next jump's gate
        }
        const double floorMs = play.Median();
        state.SetIterationTime(stage.Median() / 1000.0);
        state.counters["jumps_with_stage"] = stages;
        state.counters["fast_bullets"] = fastShots;
        state.counters["play_ms_median"] = floorMs;
        state.counters["stage_ms_median"] = stage.Median();
        state.counters["stage_ms_max"] = stage.Max();
        state.counters["burst_ms_median"] = burst.Median();
        state.counters["burst_ms_max"] = burst.Max();
        state.counters["stage_ratio_to_play"] = floorMs > 0 ? stage.Median() / floorMs : 0.0;
        state.counters["burst_ratio_to_play"] = floorMs > 0 ? burst.Median() / floorMs : 0.0;
        state.counters["stage_allocations_per_frame"] = stage.AllocationsPerFrame();
        state.counters["burst_allocations_per_frame"] = burst.AllocationsPerFrame();
    }
}
BENCHMARK(BM_ShotJump)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
