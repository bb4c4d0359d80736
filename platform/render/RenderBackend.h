#pragma once
// What the renderer asks of a graphics backend. The renderer decides what is drawn, in which
// order and in which batches; a backend only turns each call into GPU work. A frame is:
//   BeginFrame, SetInstances, DrawMesh..., DrawSky, DrawMesh... (blended meshes),
//   SetDynamicGeometry, DrawDynamic..., DrawCanvas, EndFrame.
// Every Draw call is one draw call of the frame's statistics.

#include "platform/math/Math.h"
#include "platform/render/CanvasMesh.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <span>

namespace Platform::Render {

class Material;
class Mesh;
class Texture;

struct FrameUniforms {
    IVec2 Viewport{1, 1}; // pixels
    Mat4 View{1.0f};
    Mat4 Projection{1.0f};
    Mat4 ViewProjection{1.0f};
    Mat4 SkyInverse{1.0f}; // clip space to world directions (the view's rotation only)
    Vec3 CameraPosition{0.0f};
    Color ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 LightDirection{0.0f, -1.0f, 0.0f}; // the way the light travels, unit length
    Color LightColor{1.0f};                 // colour times intensity
    Color AmbientColor{0.5f};
    Color FogColor{1.0f};
    Vec4 FogParams{
        0.0f}; // x: 0 off, 1 linear, 2 exponential, 3 exponential squared; y start; z end; w density
    float Time = 0.0f;
};

/// Blended geometry built on the CPU each frame (particles, trails, sprites, blob shadows).
struct DynamicVertex {
    Vec3 Position; // world
    Vec2 Uv;
    uint32_t Rgba; // red in the lowest byte
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    /// True for a backend that draws nothing (headless).
    virtual bool IsNull() const { return false; }

    virtual void BeginFrame(const FrameUniforms& frame) = 0;
    /// World matrices of every mesh instance of the frame; draws refer to ranges of them.
    virtual void SetInstances(std::span<const Mat4> worlds) = 0;
    virtual void DrawMesh(const Mesh& mesh, const Material& material, uint32_t firstInstance,
                          uint32_t instanceCount) = 0;
    virtual void DrawSky(const Material& material) = 0;
    virtual void SetDynamicGeometry(std::span<const DynamicVertex> vertices,
                                    std::span<const uint32_t> indices) = 0;
    /// `texture` is never null (plain geometry gets a white one).
    virtual void DrawDynamic(const Material& material, const Texture& texture, uint32_t firstIndex,
                             uint32_t indexCount) = 0;
    /// The UI's canvases over the scene (world-space ones depth-tested through `viewProjection`,
    /// when a camera draws). Returns the draw calls it made: one a batch.
    virtual uint32_t DrawCanvas(std::span<const CanvasMesh* const> meshes, IVec2 surface,
                                const Mat4* viewProjection) = 0;
    virtual void EndFrame() = 0;
    /// The last finished frame; false when the backend keeps no pixels.
    virtual bool ReadPixels(Image& out) = 0;
};

} // namespace Platform::Render
