// 20 humanoids, one iteration being one frame of 1/60 s:
// - the animation step: animators (with cross-fades now and then) and their rigs, then the world
//   matrices of every bone, as the renderer would read them;
// - 20 active ragdolls falling and lying on a floor: the frame's physics steps (joints put into and
//   out of the world, the Bullet step, poses written back) and the interpolated poses;
// - 100 running characters, each a kinematic capsule moved by code, once with an inactive ragdoll
//   of 11 kinematic bodies following the animated bones and once without: the physics steps of a
//   frame, and their ratio (inactive ragdolls should cost next to nothing).

#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidClips.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/animation/Rig.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Characters;

namespace {

constexpr int kCharacters = 20;
constexpr float kFrame = 1.0f / 60.0f;

struct Crowd {
    Testing::TestRuntime rt;
    std::vector<HumanoidCharacter> characters;
    std::vector<Transform*> bones;

    explicit Crowd(bool rigs, bool ragdolls = false) {
        if (ragdolls) {
            auto& world = Physics::PhysicsWorld::Of(rt.GetEngine());
            world.LoadSettings(std::string(KETCH_SOURCE_DIR) + "/content/project/physics.json");
            SceneObject& floor = rt.Create("Floor");
            floor.SetLayer(world.NameToLayer("Ground"));
            floor.GetTransform().SetPosition({4.0f, -0.5f, 3.0f});
            floor.AddComponent<Physics::BoxCollider>().SetSize({40, 1, 40});
        }
        ClipLibrary clips = HumanoidClips::MakeLibrary();
        auto player = HumanoidClips::PlayerController(clips);
        const char* states[] = {"Run", "RunAim", "Idle", "Dance1", "Dance3"};
        for (int i = 0; i < kCharacters; ++i) {
            HumanoidOptions options;
            options.Controller = player;
            options.Ragdoll = ragdolls;
            HumanoidCharacter c = HumanoidBuilder::Build(rt.GetEngine(), options);
            c.Root->GetTransform().SetPosition({float(i % 5) * 2.0f, 0.0f, float(i / 5) * 2.0f});
            c.Anim->Play(states[i % 5], 0, float(i) * 0.13f);
            c.Anim->SetFloat("speed", 0.8f + 0.02f * float(i));
            if (rigs) {
                c.AimRig->Weight = 1.0f;
                c.HeadAimRig->Weight = 1.0f;
            }
            characters.push_back(c);
        }
        bones.clear();
        rt.GetEngine().ForEachObject([&](SceneObject& o) { bones.push_back(&o.GetTransform()); });
    }

    // One frame of animation work; every 30 frames one character cross-fades to another state.
    void Frame(uint64_t frame) {
        if (frame % 30 == 0) {
            HumanoidCharacter& c = characters[(frame / 30) % characters.size()];
            c.Anim->CrossFadeInFixedTime((frame / 30) % 2 ? "Run" : "HitRun", 0.2f);
        }
        AnimationSystem::Of(rt.GetEngine()).Animate(kFrame);
        for (Transform* t : bones)
            benchmark::DoNotOptimize(t->LocalToWorld());
    }
};

void Run(benchmark::State& state, bool rigs) {
    Crowd crowd(rigs);
    uint64_t frame = 0;
    for (auto _ : state)
        crowd.Frame(frame++);
    state.counters["characters"] = kCharacters;
    state.counters["transforms"] = double(crowd.bones.size());
}

// Every character falls as a ragdoll at once, thrown by a shot; the benchmark runs the frames that
// follow (the first second of falling and tumbling, then lying still).
void RunRagdolls(benchmark::State& state, int settleFrames) {
    Crowd crowd(false, true);
    crowd.rt.Step(); // bodies into the world
    for (HumanoidCharacter& c : crowd.characters) {
        c.Ragdoll->SetRagdollActive(true);
        Vec3 chest = c.Bone(HumanoidSkeleton::kChest)->Position();
        c.Ragdoll->AddExplosionForce(15.0f, chest + Vec3(0, 0, 1), 5.0f, 0.4f);
    }
    crowd.rt.Step(settleFrames);
    for (auto _ : state)
        crowd.rt.Step();
    state.counters["ragdolls"] = kCharacters;
    state.counters["bodies"] = double(Physics::PhysicsWorld::Of(crowd.rt.GetEngine()).BodyCount());
}

// 100 characters spread over a floor, each a kinematic capsule that runs in a circle; returns the
// physics time of `frames` frames (two steps each), after a warm-up.
double RunnersPhysicsSeconds(bool ragdolls, int frames) {
    constexpr int kRunners = 100;
    Testing::TestRuntime rt;
    auto& world = Physics::PhysicsWorld::Of(rt.GetEngine());
    world.LoadSettings(std::string(KETCH_SOURCE_DIR) + "/content/project/physics.json");
    SceneObject& floor = rt.Create("Floor");
    floor.SetLayer(world.NameToLayer("Ground"));
    floor.GetTransform().SetPosition({20.0f, -0.5f, 20.0f});
    floor.AddComponent<Physics::BoxCollider>().SetSize({60, 1, 60});
    ClipLibrary clips = HumanoidClips::MakeLibrary();
    auto controller = HumanoidClips::PlayerController(clips);
    std::vector<Transform*> roots;
    for (int i = 0; i < kRunners; ++i) {
        SceneObject& root = rt.Create("Runner");
        root.SetLayer(world.NameToLayer("Enemy"));
        root.GetTransform().SetPosition({float(i % 10) * 4.0f, 0.0f, float(i / 10) * 4.0f});
        auto& body = root.AddComponent<Physics::RigidBody>();
        body.SetKinematic(true);
        auto& capsule = root.AddComponent<Physics::CapsuleCollider>();
        capsule.SetCenter({0, 0.9f, 0});
        HumanoidOptions options;
        options.Controller = controller;
        options.Ragdoll = ragdolls;
        HumanoidCharacter c = HumanoidBuilder::Build(rt.GetEngine(), options, &root.GetTransform());
        c.Anim->Play("Run", 0, float(i) * 0.07f);
        roots.push_back(&root.GetTransform());
    }
    rt.Step(); // bodies into the world
    double seconds = 0.0;
    for (int frame = -30; frame < frames; ++frame) {
        for (size_t i = 0; i < roots.size(); ++i) {
            const float a = float(frame) * 0.05f + float(i);
            roots[i]->SetPosition(roots[i]->Position() + Vec3(std::cos(a), 0.0f, std::sin(a)) * 0.08f);
        }
        AnimationSystem::Of(rt.GetEngine()).Animate(kFrame);
        const auto start = std::chrono::steady_clock::now();
        world.OnPhysicsStep(0.02f);
        world.OnPhysicsStep(0.02f);
        if (frame >= 0)
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

} // namespace

static void BM_100RunnersInactiveRagdollRatio(benchmark::State& state) {
    constexpr int kFrames = 180;
    double without = 0.0, with = 0.0;
    for (auto _ : state) {
        without = RunnersPhysicsSeconds(false, kFrames);
        with = RunnersPhysicsSeconds(true, kFrames);
        state.SetIterationTime(with);
    }
    state.counters["ms_per_frame_without"] = without * 1000.0 / kFrames;
    state.counters["ms_per_frame_with"] = with * 1000.0 / kFrames;
    state.counters["ratio"] = with / without;
}
BENCHMARK(BM_100RunnersInactiveRagdollRatio)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_20RagdollsFalling(benchmark::State& state) {
    RunRagdolls(state, 0);
}
BENCHMARK(BM_20RagdollsFalling)->Unit(benchmark::kMicrosecond)->Iterations(60);

static void BM_20RagdollsLying(benchmark::State& state) {
    RunRagdolls(state, 240);
}
BENCHMARK(BM_20RagdollsLying)->Unit(benchmark::kMicrosecond);

static void BM_Animate20Characters(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_Animate20Characters)->Unit(benchmark::kMicrosecond);

static void BM_Animate20CharactersWithRigs(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_Animate20CharactersWithRigs)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
