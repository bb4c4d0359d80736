/*
 * Draws UI canvases with one shader, which works out shapes, text edges and fills per pixel from
 * values carried in the vertices. Draw saves the GL state, sets its own, and passes each canvas to
 * DrawMesh with a matrix to clip space; world-space canvases go first, screen-space ones on top.
 * DrawMesh refills one shared pair of buffers and issues a draw call per batch, taking its texture
 * from TextureFor. Textures are cached by key until Forget or destruction, and a current GL
 * context is needed throughout.
 */
#include "platform/render/GlCanvas.h"

#include "platform/core/Log.h"
#include "platform/render/GlShaderSources.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

namespace Platform::Render {

namespace {
// The attribute locations must match the attrib calls in the constructor. Corner radius, mode and
// fill travel with each vertex instead of as uniforms, so differently shaped quads can share a
// batch.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in float aRadius;
layout(location = 6) in float aMode;
layout(location = 7) in vec4 aFill;
uniform mat4 uToClip;
out vec2 vUv; out vec4 vColor; out vec2 vLocal; out vec2 vHalf; out float vRadius; out float vMode; out vec4 vFill;
void main() {
    vUv = aUv; vColor = aColor; vLocal = aLocal; vHalf = aHalf; vRadius = aRadius; vMode = aMode; vFill = aFill;
    gl_Position = uToClip * vec4(aPos, 0.0, 1.0);
}
)";

// `dist` is the signed distance to the rounded rectangle, negative inside, and coverage turns it
// into an edge one pixel wide. With radius 0 that step is skipped and the quad's own edges bound
// the shape. For a horizontal fill of 0.3 on a quad 100 units wide, the pixel at local x -30 has p
// = 20, below 30, and shows; at x 0, p = 50 and it is gone. Origin 1 measures from the far side.
// For text, fwidth widens the soft edge to match how fast the distance changes on screen.
constexpr const char* kFragment = R"(
uniform sampler2D uTex;
uniform float uPixelsPerUnit;
in vec2 vUv; in vec4 vColor; in vec2 vLocal; in vec2 vHalf; in float vRadius; in float vMode; in vec4 vFill;
out vec4 fragColor;
const float PI = 3.14159265;
float coverage(float signedDistanceUnits) { return clamp(0.5 - signedDistanceUnits * uPixelsPerUnit, 0.0, 1.0); }
void main() {
    vec4 c = vColor;
    int mode = int(vMode + 0.5);
    if (mode == 1) c *= texture(uTex, vUv);
    if (mode == 2) {
        float d = texture(uTex, vUv).r;
        float w = max(fwidth(d), 1e-4) * 0.75;
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    }
    vec2 q = abs(vLocal) - (vHalf - vec2(vRadius));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    if (vRadius > 0.0) c.a *= coverage(dist);
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == 4) {
        // An outline: only the band `amount` wide inside the edge.
        c.a *= coverage(-(dist + amount));
    } else if (method == 1 || method == 2) {
        float len = method == 1 ? 2.0 * vHalf.x : 2.0 * vHalf.y;
        float p = method == 1 ? vLocal.x + vHalf.x : vLocal.y + vHalf.y;
        if (origin == 1) p = len - p;
        c.a *= coverage(p - amount * len);
    } else if (method == 3 && amount < 1.0) {
        // Angle from the origin side, growing clockwise (or counter-clockwise).
        float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
        float a = atan(vLocal.y, vLocal.x) - start;
        if (vFill.w > 0.5) a = -a;
        a = mod(a + 4.0 * PI, 2.0 * PI);
        float edge = (a - amount * 2.0 * PI) * length(vLocal);
        c.a *= clamp(0.5 - edge * uPixelsPerUnit, 0.0, 1.0);
    }
    if (c.a <= 0.001) discard;
    fragColor = c;
}
)";

// The version header is the first source string because GLSL accepts nothing but comments and
// blanks before it.
unsigned Compile(GLenum type, const char* body) {
    unsigned s = glCreateShader(type);
    // The context decides the version line, as for the backend's own programs (a desktop can run
    // a GLES 3.0 context too).
    const char* sources[] = {GlShaders::VersionHeader(!epoxy_is_desktop_gl()), body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Canvas shader failed to compile: ") + log);
    }
    return s;
}
} // namespace

GlCanvasRenderer::GlCanvasRenderer() {
    unsigned vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) Log::Error("Canvas shader failed to link");
    _uToClip = glGetUniformLocation(_program, "uToClip");
    _uTex = glGetUniformLocation(_program, "uTex");
    _uPixelsPerUnit = glGetUniformLocation(_program, "uPixelsPerUnit");

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    // Each pointer remembers the vertex buffer bound at this moment, so DrawMesh can refill that
    // buffer without setting the pointers again.
    auto attrib = [](unsigned index, int size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                              reinterpret_cast<void*>(offset));
    };
    attrib(0, 2, offsetof(CanvasVertex, Position));
    attrib(1, 2, offsetof(CanvasVertex, Uv));
    attrib(2, 4, offsetof(CanvasVertex, Tint));
    attrib(3, 2, offsetof(CanvasVertex, Local));
    attrib(4, 2, offsetof(CanvasVertex, HalfSize));
    attrib(5, 1, offsetof(CanvasVertex, Radius));
    attrib(6, 1, offsetof(CanvasVertex, Mode));
    attrib(7, 4, offsetof(CanvasVertex, Fill));
    glBindVertexArray(0);

    // A single white pixel leaves the tint unchanged when multiplied, so batches without a picture
    // run through the same shader.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlCanvasRenderer::~GlCanvasRenderer() {
    for (auto& [key, tex] : _textures)
        glDeleteTextures(1, &tex);
    glDeleteTextures(1, &_white);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
}

// Must be called when the pixels behind a key change or the key is reused for another picture,
// since TextureFor looks at nothing but the key once a texture exists. An unknown key does
// nothing. The next batch with the key uploads afresh.
void GlCanvasRenderer::Forget(const void* key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) return;
    glDeleteTextures(1, &it->second);
    _textures.erase(it);
}

// Returns the texture for a batch, uploading it at first sight. The mode of that first batch
// settles the format, so one key should not be used for both a sprite and text.
unsigned GlCanvasRenderer::TextureFor(const CanvasBatch& batch) {
    const CanvasTexture& t = batch.Texture;
    if (!t.Key || !t.Pixels || batch.Mode == CanvasDrawMode::Solid) return _white;
    auto it = _textures.find(t.Key);
    if (it != _textures.end()) return it->second;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte atlas 5 pixels wide
    // would be read as if each row took 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (batch.Mode == CanvasDrawMode::Text) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.Width, t.Height, 0, GL_RED, GL_UNSIGNED_BYTE, t.Pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width, t.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.Pixels);
        // Sprites get mipmaps so they shrink without shimmering. The font atlas has none, so its
        // filter below must not ask for them, or the texture would be incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    batch.Mode == CanvasDrawMode::Text ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _textures[t.Key] = tex;
    return tex;
}

// Expects Draw to have set the program, the vertex array and texture unit 0. Returns the number of
// draw calls, one per batch.
int GlCanvasRenderer::DrawMesh(const CanvasMesh& mesh, const Mat4& toClip, float pixelsPerUnit) {
    if (mesh.Indices.empty()) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The same buffers serve all canvases in turn. Replacing their contents does not disturb draws
    // already issued, as GL carries out commands as if in order.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices.size() * sizeof(CanvasVertex)),
                 mesh.Vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices.size() * sizeof(uint32_t)),
                 mesh.Indices.data(), GL_STREAM_DRAW);
    glUniformMatrix4fv(_uToClip, 1, GL_FALSE, &toClip[0][0]);
    glUniform1f(_uPixelsPerUnit, pixelsPerUnit);
    // Batches are drawn in list order, so a later one covers an earlier one where they overlap.
    for (const CanvasBatch& b : mesh.Batches) {
        glBindTexture(GL_TEXTURE_2D, TextureFor(b));
        glDrawElements(GL_TRIANGLES, GLsizei(b.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.FirstIndex) * sizeof(uint32_t)));
    }
    return int(mesh.Batches.size());
}

namespace {
// The scene renderer shares the context: leave its state as it was.
struct SavedState {
    // These initialisers run before the constructor's body, and so before it switches the texture
    // unit.
    GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
              cull = glIsEnabled(GL_CULL_FACE);
    GLboolean depthMask;
    GLint program, vao, texture, active, viewport[4], blendSrcRgb, blendDstRgb, blendSrcA, blendDstA;
    SavedState() {
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        // Texture bindings belong to a unit, so unit 0, the one Draw uses, is selected before its
        // binding is read. The unit active before has been noted just above.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
    }
    // The array buffer binding is not put back; the backend binds its own before each upload or
    // pointer setup. The index buffer binding returns with the vertex array.
    ~SavedState() {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
        glDepthMask(depthMask);
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        // Unit 0 is still active here, so the texture goes back where it was read; the earlier
        // unit is chosen again after that.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(active));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcA), GLenum(blendDstA));
    }
};
} // namespace

// Returns the number of draw calls. An empty surface ends it early, which also keeps the divisions
// by its size below from meeting zero.
int GlCanvasRenderer::Draw(std::span<const CanvasMesh* const> meshes, IVec2 fb, const Mat4* viewProjection) {
    if (meshes.empty() || fb.x <= 0 || fb.y <= 0) return 0;
    int drawCalls = 0;
    // Must come before the first state change; its destructor restores everything when the
    // function returns.
    SavedState saved;
    glUseProgram(_program);
    glUniform1i(_uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glEnable(GL_BLEND);
    // Alpha builds up as a + (1 - a) * old, so a target that is already opaque stays at 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, fb.x, fb.y);

    // Without a camera matrix world-space canvases are not drawn at all, as the loop further down
    // passes over them.
    if (viewProjection) {
        glEnable(GL_DEPTH_TEST);
        // Scene geometry can hide these canvases, but they write no depth, so their own
        // overlapping quads do not cut each other off.
        glDepthMask(GL_FALSE);
        // World canvases use a fixed scale of 4 for edge smoothing instead of their own
        // PixelsPerUnit, which makes a soft edge a quarter of a canvas unit wide.
        for (const CanvasMesh* m : meshes)
            if (m->WorldSpace) drawCalls += DrawMesh(*m, *viewProjection * m->WorldMatrix, 4.0f);
    }
    glDisable(GL_DEPTH_TEST);
    for (const CanvasMesh* m : meshes) {
        if (m->WorldSpace) continue;
        // Canvas units -> pixels -> clip space; the origin is bottom-left as in GL.
        float k = m->PixelsPerUnit;
        // With k = 2 on a surface 800 pixels wide, one unit is 0.005 in clip space, so x = 200
        // lands at 200 * 0.005 - 1 = 0, the middle, and x = 400 at the right edge.
        Mat4 toClip = glm::translate(Mat4(1.0f), Vec3(-1.0f, -1.0f, 0.0f)) *
                      glm::scale(Mat4(1.0f), Vec3(2.0f * k / float(fb.x), 2.0f * k / float(fb.y), 1.0f));
        drawCalls += DrawMesh(*m, toClip, k);
    }
    return drawCalls;
}

} // namespace Platform::Render
