#pragma once
// The engine's renderer: an EngineSystem that draws the scene in OnRender from the world poses of
// its render components, through a backend (GL, or null when headless). It registers itself as
// the engine's Renderer service; render components list themselves with it while active.
//
// Each frame: the active camera with the highest Depth draws; opaque meshes are sorted by shader,
// material and mesh and drawn instanced (one draw call per mesh and material, up to kMaxInstances
// each); then the sky, blended meshes back to front, and the CPU-built blended geometry grouped
// by material: blob shadows, sprites, trails, particles. Scratch buffers are reused, so a steady
// frame does not allocate. Main thread only.

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/RenderSettings.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Platform::Render {

class BlobShadow;
class Light;

struct RenderStats {
    uint32_t DrawCalls = 0;
    uint32_t MeshInstances = 0; // drawn, after culling
    uint32_t CulledMeshes = 0;
    uint32_t Triangles = 0;
    uint32_t Particles = 0;
};

struct GroundHit {
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f, 1.0f, 0.0f};
};

/// Finds the ground below `from` within `maxDistance` metres, ignoring `ignore` and its children.
using GroundProbe =
    std::function<bool(const Vec3& from, float maxDistance, const SceneObject& ignore, GroundHit& hit)>;

class Renderer final : public EngineSystem {
public:
    static constexpr uint32_t kMaxInstances = 1024; // per draw call

    Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The engine's renderer, or null.
    static Renderer* Of(const Engine& engine) { return engine.Service<Renderer>(); }

    RenderBackend& Backend() { return *_backend; }
    RenderSettings& Settings() { return _settings; }
    /// What the last frame drew.
    const RenderStats& Stats() const { return _stats; }
    /// The active camera with the highest Depth, or null.
    Camera* MainCamera() const;

    /// Pixels of the surface drawn to; a source, when set, is asked every frame (window resizes).
    void SetSurfaceSize(IVec2 pixels) { _surfaceSize = glm::max(pixels, IVec2(1)); }
    void SetSurfaceSizeSource(std::function<IVec2()> source) { _surfaceSource = std::move(source); }
    IVec2 SurfaceSize() const;

    /// Replaces the default ground search of blob shadows (the tops of mesh bounds below).
    void SetGroundProbe(GroundProbe probe) { _groundProbe = std::move(probe); }

    /// The UI canvases, asked for each frame and drawn by the backend after the scene, before the
    /// overlays. Not asked with a null backend (headless runs build no canvas meshes).
    using CanvasSource = std::function<std::span<const CanvasMesh* const>()>;
    void SetCanvasSource(CanvasSource source) { _canvasSource = std::move(source); }
    /// Drawn last into the same frame, in the order added (the developer overlay), with the surface
    /// size and the camera's view-projection (null when no camera draws). Not called with a null
    /// backend. Returns the draw calls it made, which join the stats.
    using OverlayPass = std::function<int(IVec2 surface, const Mat4* viewProjection)>;
    void AddOverlay(OverlayPass pass) { _overlays.push_back(std::move(pass)); }

    /// The last drawn frame; false with the null backend.
    bool ReadPixels(Image& out) { return _backend->ReadPixels(out); }

    /// Draws a frame now (OnRender does this each engine frame).
    void Render();
    void OnRender() override { Render(); }

    // Used by RenderComponent.
    void Attach(RenderComponent& component);
    void Detach(RenderComponent& component);
    size_t CountOf(RenderKind kind) const { return _lists[size_t(kind)].size(); }

private:
    struct MeshItem {
        uint64_t Key;
        uint32_t Source; // index into the mesh list
    };
    struct Batch {
        const Mesh* SourceMesh;
        const Material* SourceMaterial;
        uint32_t First;
        uint32_t Count;
    };
    struct DynamicBatch {
        const Material* SourceMaterial;
        const Texture* SourceTexture;
        uint32_t First;
        uint32_t Count;
    };
    struct GroundBox {
        Bounds Box;
        const Transform* Owner;
    };
    struct Sortable {
        uint64_t Key;
        uint32_t Order;
        RenderComponent* Component;
    };

    FrameUniforms MakeFrame(const Camera& camera) const;
    void CollectMeshes(const Camera& camera, const Mat4& viewProjection);
    void AddMeshBatches(const std::vector<MeshItem>& items, std::vector<Batch>& batches);
    void BuildDynamic(const Camera& camera);
    void SortByMaterial(RenderKind kind, const Material& fallback);
    void AddBlobShadows();
    void AddSprites(const Camera& camera);
    void AddTrails(const Camera& camera);
    void AddParticles(const Camera& camera);
    void AddQuad(const Material& material, const Texture& texture, const Vec3& center, const Vec3& halfRight,
                 const Vec3& halfUp, uint32_t rgba);
    void StartDynamic(const Material& material, const Texture& texture);
    bool DefaultGroundProbe(const Vec3& from, float maxDistance, const SceneObject& ignore,
                            GroundHit& hit) const;

    Engine& _engine;
    std::unique_ptr<RenderBackend> _backend;
    RenderSettings _settings;
    RenderStats _stats;
    IVec2 _surfaceSize{540, 960};
    std::function<IVec2()> _surfaceSource;
    std::vector<OverlayPass> _overlays;
    CanvasSource _canvasSource;
    void DrawOverlays(IVec2 size, const Mat4* viewProjection);
    GroundProbe _groundProbe;
    std::array<std::vector<RenderComponent*>, size_t(RenderKind::Count)> _lists;

    // Per-frame scratch, reused.
    std::vector<MeshItem> _opaque;
    std::vector<MeshItem> _blended;
    std::vector<Batch> _opaqueBatches;
    std::vector<Batch> _blendedBatches;
    std::vector<Mat4> _instances;
    std::vector<GroundBox> _ground;
    std::vector<Sortable> _sortable;
    std::vector<DynamicVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DynamicBatch> _dynamicBatches;

    std::shared_ptr<Material> _particleMaterial;
    std::shared_ptr<Material> _spriteMaterial;
    std::shared_ptr<Material> _trailMaterial;
    std::shared_ptr<Material> _blobMaterial;
};

} // namespace Platform::Render
