// 20 humanoids, one iteration being one frame of 1/60 s:
// - the animation step: animators (with cross-fades now and then) and their rigs, then the world
//   matrices of every bone, as the renderer would read them;
// - 20 active ragdolls falling and lying on a floor: the frame's physics steps (joints put into and
//   out of the world, the Bullet step, poses written back) and the interpolated poses.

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

} // namespace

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
