#pragma once
// The OpenGL backend: GL 3.3 core on the desktop through libepoxy; it keeps to calls and GLSL that
// GLES 3.0 / WebGL 2 also have, so a web build can use it unchanged. It draws into its own
// multisampled framebuffer, resolves that into a plain one (kept for ReadPixels) and copies it to
// the window's framebuffer. With `drawToScreen`, where the context's own framebuffer has depth and
// the multisampling wished for (the game's window and the browser's canvas are made so), it draws
// straight into that: no copies, and ReadPixels reads the frame from there before it is shown. The GL
// context must be current on the calling thread for the whole life of the backend (create it after
// the window, destroy it before).

#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Platform::Render {

class GlCanvasRenderer;

class GlBackend final : public RenderBackend {
public:
    /// Null, with `error` set, when the context is too old or a program does not build.
    /// `samples` is the multisampling wish (clamped to what the context offers; 0 turns it off).
    static std::unique_ptr<GlBackend> Create(std::string* error = nullptr, int samples = 4,
                                             bool drawToScreen = false);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    const char* Name() const override { return "gl"; }
    void BeginFrame(const FrameUniforms& frame) override;
    void SetInstances(std::span<const Mat4> worlds) override;
    void DrawMesh(const Mesh& mesh, const Material& material, uint32_t firstInstance,
                  uint32_t instanceCount) override;
    void DrawSky(const Material& material) override;
    void SetDynamicGeometry(std::span<const DynamicVertex> vertices,
                            std::span<const uint32_t> indices) override;
    void DrawDynamic(const Material& material, const Texture& texture, uint32_t firstIndex,
                     uint32_t indexCount) override;
    uint32_t DrawCanvas(std::span<const CanvasMesh* const> meshes, IVec2 surface,
                        const Mat4* viewProjection) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override;

    /// A renderer name (GL_RENDERER, or WebGL's unmasked one) of a renderer that runs on the CPU,
    /// where every pixel and sample drawn costs processor time.
    static bool IsSoftwareRenderer(std::string_view rendererName);

    /// Multisampling in use (0: none).
    int Samples() const { return _samples; }
    /// True when frames go straight into the context's own framebuffer.
    bool DrawsToScreen() const { return _toScreen; }

private:
    GlBackend() = default;
    std::unique_ptr<GlCanvasRenderer> _canvas; // made on the first canvas drawn

    enum ProgramIndex { kLit, kUnlit, kSky, kDynamic, kProgramCount };
    struct Program {
        unsigned Id = 0;
        int ViewProjection = -1, SkyInverse = -1, CameraPosition = -1, LightDirection = -1, LightColor = -1,
            AmbientColor = -1, FogColor = -1, FogParams = -1, MainColor = -1, EmissionColor = -1,
            Specular = -1, Shininess = -1, TopColor = -1, HorizonColor = -1, BottomColor = -1, Exponent = -1,
            Shape = -1, Sampler = -1, Softness = -1, Additive = -1;
        uint64_t FrameStamp = 0;
    };
    struct GpuMesh {
        std::weak_ptr<const Mesh> Source;
        uint32_t Version = ~0u;
        unsigned Vao = 0, Vertices = 0, Indices = 0;
        int IndexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> Source;
        uint32_t Version = ~0u;
        unsigned Id = 0;
    };

    bool Init(std::string* error, int samples);
    bool _toScreen = false;
    bool BuildProgram(ProgramIndex index, const char* defines, const char* vertex, const char* fragment,
                      std::string* error);
    Program& Use(ProgramIndex index);
    void ApplyBlend(uint8_t blend);
    GpuMesh& Upload(const Mesh& mesh);
    void BindTexture(const Texture& texture);
    void EnsureTargets(IVec2 size);
    void DeleteTargets();
    void Sweep();

    bool _es = false;
    int _maxSamples = 0;
    int _samples = 0;
    Program _programs[kProgramCount];
    FrameUniforms _frame;
    uint64_t _frameNumber = 0;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    unsigned _instanceBuffer = 0;
    unsigned _dynamicVao = 0, _dynamicVertices = 0, _dynamicIndices = 0;
    unsigned _emptyVao = 0;
    IVec2 _targetSize{0, 0};
    unsigned _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0;
    unsigned _resolveFbo = 0, _resolveColor = 0, _resolveDepth = 0;
    bool _hasFrame = false;
};

} // namespace Platform::Render
