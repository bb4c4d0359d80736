#pragma once
// Draws the UI system's canvas meshes with OpenGL (3.3 core on the desktop, ES 3.0 on the web;
// the shaders differ only in their version line). Needs a current GL context; textures for sprites
// and font atlases are uploaded on first use and kept, keyed by the sprite or font.

#include "platform/ui/UISystem.h"

#include <unordered_map>

namespace Platform::UI {

class UIRendererGL {
public:
    UIRendererGL();
    ~UIRendererGL();
    UIRendererGL(const UIRendererGL&) = delete;
    UIRendererGL& operator=(const UIRendererGL&) = delete;

    /// Draws screen-space canvases over whatever is in the framebuffer. `viewProjection`, when
    /// given, draws world-space canvases too (depth-tested against the scene).
    void Draw(const std::vector<CanvasDraw>& draws, IVec2 framebufferSize,
              const Mat4* viewProjection = nullptr);
    /// Draw calls of the last Draw.
    int DrawCalls() const { return _drawCalls; }
    /// Forgets a texture (the sprite or font is going away).
    void Forget(const void* key);

private:
    unsigned TextureFor(const UIBatch& batch);
    void DrawMesh(const UIMesh& mesh, const Mat4& toClip, float pixelsPerUnit);

    unsigned _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _white = 0;
    int _uToClip = -1, _uTex = -1, _uPixelsPerUnit = -1;
    std::unordered_map<const void*, unsigned> _textures;
    int _drawCalls = 0;
};

} // namespace Platform::UI
