#pragma once
// A backend that draws nothing: headless runs, tests and CPU benchmarks. The renderer still sorts,
// batches and counts draw calls, so statistics match a GL run of the same scene.

#include "platform/render/RenderBackend.h"

namespace Platform::Render {

class NullBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void BeginFrame(const FrameUniforms&) override {}
    void SetInstances(std::span<const Mat4>) override {}
    void DrawMesh(const Mesh&, const Material&, uint32_t, uint32_t) override {}
    void DrawSky(const Material&) override {}
    void SetDynamicGeometry(std::span<const DynamicVertex>, std::span<const uint32_t>) override {}
    void DrawDynamic(const Material&, const Texture&, uint32_t, uint32_t) override {}
    uint32_t DrawCanvas(std::span<const CanvasMesh* const> meshes, IVec2, const Mat4*) override {
        uint32_t calls = 0;
        for (const CanvasMesh* m : meshes)
            calls += m->Indices.empty() ? 0 : uint32_t(m->Batches.size());
        return calls;
    }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

} // namespace Platform::Render
