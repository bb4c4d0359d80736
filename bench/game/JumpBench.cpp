// Shot jumps on Bench12 (the player and 12 bots), headless, in the main scene: after the built-in
// player's warm-up the character stands, the bots come for it, and once one is in sight the
// character leaps at it; in each stage the bench taps ten marks on what the camera sees
// (bots first, then the ground at their feet) and the ten fast bullets fly. Reports the median and
// the worst CPU time of a frame in the stage and in the burst (from the stage's end until the
// landing), and their ratio to the floor measured in the same run: the same level's frames of play
// outside the jump. One jump (its ten bullets kill what the standing character can see).

#include "bench/core/AllocationCounter.h"
#include "bench/game/BenchGame.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MCamera.h"
#include "game/app/MWorld.h"
#include "game/opponents/CEnemy.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "platform/render/Camera.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Platform;
using Ketch::Bench::ThreadCpuMs;

namespace {

constexpr int kJumps = 1;        // the bots near enough to be seen fall in it
constexpr int kMaxFrames = 3600; // of play, at most
constexpr int kMarks = 10;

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
    Ketch::Bench::Game game{"Bench12"};
    Testing::TestRuntime& rt = game.rt;
    std::vector<Ketch::Components::CEnemy*> enemies;

    JumpGame() {
        // The bench's own finger from here on.
        rt.GetEngine().FrameStarted = {};
        rt.GetEngine().GetInput().PushPointer({PointerInput::Type::Up, 7, {270, 270}}); // the built-in one's
        rt.Step(2);
    }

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
        int stages = 0, leaps = 0;
        auto* targeting = p->GetComponent<Ketch::Components::CTargeting>();
        // The character stands (the level has no finish to run to) and the bots come for it; once
        // one is in sight the jump is ordered at it.
        for (int frame = 0; frame < kMaxFrames && stages < kJumps; ++frame) {
            health->Invulnerable.SetValue(true); // the bench measures jumps, not a death
            const auto& target =
                targeting ? targeting->CurrentTarget.Value() : Ref<Ketch::Components::CTarget>();
            if (jump->InJump.Value() || !target) {
                g.Frame(play);
                continue;
            }
            jump->ActivateShotJump.OnNext(target->GetTransform().Position() - p->GetTransform().Position());
            if (!jump->InJump.Value()) { // the gate after the last landing
                g.Frame(play);
                continue;
            }
            ++leaps;
            for (int f = 0; f < 240 && jump->InJump.Value() && !jump->InShootingMode.Value(); ++f)
                g.rt.Step();
            if (!jump->InShootingMode.Value()) continue;
            ++stages;
            for (int n = 0, f = 0; jump->InShootingMode.Value() && f < 600; ++f) {
                // A tap is a touch down and up a frame later, through the input queue.
                Vec2 at;
                if (f % 2 == 0 && n < kMarks && g.TapPoint(n, at)) {
                    g.rt.GetEngine().GetInput().PushPointer({PointerInput::Type::Down, 3, at});
                    g.Frame(stage);
                    g.rt.GetEngine().GetInput().PushPointer({PointerInput::Type::Up, 3, at});
                    ++n;
                }
                g.Frame(stage);
            }
            for (int f = 0; f < 240 && jump->InJump.Value(); ++f)
                g.Frame(burst);
        }
        const double floorMs = play.Median();
        state.SetIterationTime(stage.Median() / 1000.0);
        state.counters["jumps"] = leaps;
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
