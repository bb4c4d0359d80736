#pragma once
// Draws canvas meshes with OpenGL over whatever is in the bound framebuffer (the GL backend's
// canvas pass; tests use it alone). Needs a current GL context; sprite and atlas textures are
// uploaded on first use and kept, keyed by their CanvasTexture::Key.

#include "platform/render/CanvasMesh.h"

#include <span>
#include <unordered_map>

namespace Platform::Render {

class GlCanvasRenderer {
public:
    GlCanvasRenderer();
    ~GlCanvasRenderer();
    GlCanvasRenderer(const GlCanvasRenderer&) = delete;
    GlCanvasRenderer& operator=(const GlCanvasRenderer&) = delete;

    /// Draws screen-space canvases; `viewProjection`, when given, draws world-space canvases too
    /// (depth-tested against the scene). Returns the draw calls made. Leaves blending off, depth
    /// test and writes and face culling on, and no program or vertex array bound.
    int Draw(std::span<const CanvasMesh* const> meshes, IVec2 framebufferSize,
             const Mat4* viewProjection = nullptr);
    /// Forgets a texture (its pixels are going away).
    void Forget(const void* key);

private:
    unsigned TextureFor(const CanvasBatch& batch);
    int DrawMesh(const CanvasMesh& mesh, const Mat4& toClip, float pixelsPerUnit);

    unsigned _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _white = 0;
    int _uToClip = -1, _uTex = -1, _uPixelsPerUnit = -1;
    std::unordered_map<const void*, unsigned> _textures;
};

} // namespace Platform::Render
