// Frame cost of a busy scene: 300 boxes sharing 10 materials and 20 looping particle systems.
// "Null" measures the renderer's CPU work alone (sorting, batching, building particle quads) and
// runs anywhere; "Gl" draws with GL in a hidden window and needs a display (xvfb-run -a), so it
// reports an error without one. Both report the draw calls per frame as `draw_calls`.

#include "platform/app/WindowHost.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Platform;
using namespace Platform::Render;

namespace {

void BuildScene(Engine& engine, Renderer& renderer) {
    renderer.Settings().Fog = true;
    SceneObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 14, -22});
    cameraObject.GetTransform().LookAt({0, 0, 12});
    cameraObject.AddComponent<Camera>();
    SceneObject& sun = engine.CreateObject("Sun");
    sun.GetTransform().LookAt({0.4f, -0.8f, 0.5f});
    sun.AddComponent<Light>();

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i)
        materials.push_back(
            Material::Create(Shader::Lit(), "M", {0.3f + 0.07f * float(i), 0.5f, 0.8f, 1.0f}));
    for (int i = 0; i < 300; ++i) {
        SceneObject& box = engine.CreateObject("Box");
        box.GetTransform().SetPosition({float(i % 15) * 1.6f - 11.2f, 0.5f, float(i / 15) * 1.6f});
        box.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Box), materials[size_t(i) % materials.size()]);
    }
    for (int i = 0; i < 20; ++i) {
        SceneObject& effect = engine.CreateObject("Effect");
        effect.GetTransform().SetPosition({float(i % 5) * 4.0f - 8.0f, 1.0f, float(i / 5) * 7.0f});
        effect.GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), kRight));
        auto& ps = effect.AddComponent<ParticleSystem>();
        ps.RateOverTime = 50.0f;
        ps.StartLifetime = {0.6f, 1.0f};
        ps.StartSpeed = {2.0f, 4.0f};
        ps.StartSize = 0.2f;
        ps.GravityModifier = 0.5f;
    }
    for (int i = 0; i < 90; ++i)
        engine.Frame(1.0f / 60.0f); // particle counts reach their steady state
}

void Report(benchmark::State& state, const Renderer& renderer) {
    state.counters["draw_calls"] = double(renderer.Stats().DrawCalls);
    state.counters["particles"] = double(renderer.Stats().Particles);
    state.counters["instances"] = double(renderer.Stats().MeshInstances);
}

void BM_FrameNullBackend(benchmark::State& state) {
    Engine engine;
    Renderer renderer(engine, std::make_unique<NullBackend>());
    BuildScene(engine, renderer);
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    Report(state, renderer);
}
BENCHMARK(BM_FrameNullBackend)->Unit(benchmark::kMicrosecond);

void BM_FrameGlBackend(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    WindowHost window(WindowConfig{540, 960, "render bench", false, false, true});
    std::string error;
    if (!window.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto backend = GlBackend::Create(&error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Engine engine;
        Renderer renderer(engine, std::move(backend));
        renderer.SetSurfaceSizeSource([&window] { return window.FramebufferSize(); });
        BuildScene(engine, renderer);
        for (auto _ : state) {
            engine.Frame(1.0f / 60.0f);
            window.SwapBuffers(); // where a real frame waits for the GPU
        }
        Report(state, renderer);
    }
}
BENCHMARK(BM_FrameGlBackend)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
