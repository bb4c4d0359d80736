// The animation step for 20 humanoids: animators (with cross-fades now and then) and their rigs,
// then the world matrices of every bone, as the renderer would read them. One iteration is one frame.

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidBuilder.h"
#include "platform/animation/HumanoidClips.h"
#include "platform/animation/Rig.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

using namespace Platform;
using namespace Platform::Animation;

namespace {

constexpr int kCharacters = 20;
constexpr float kFrame = 1.0f / 60.0f;

struct Crowd {
    Testing::TestRuntime rt;
    std::vector<HumanoidCharacter> characters;
    std::vector<Transform*> bones;

    explicit Crowd(bool rigs) {
        ClipLibrary clips = HumanoidClips::MakeLibrary();
        auto player = HumanoidClips::PlayerController(clips);
        const char* states[] = {"Run", "RunAim", "Idle", "Dance1", "Dance3"};
        for (int i = 0; i < kCharacters; ++i) {
            HumanoidOptions options;
            options.Controller = player;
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

} // namespace

static void BM_Animate20Characters(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_Animate20Characters)->Unit(benchmark::kMicrosecond);

static void BM_Animate20CharactersWithRigs(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_Animate20CharactersWithRigs)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
