#include "platform/render/GlBackend.h"

#include "platform/core/Log.h"
#include "platform/render/GlCanvas.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace Platform::Render {

namespace {
// The info log of a shader or a program (they share the shape of the query functions).
template <class GetIv, class GetLog> std::string InfoLog(GLuint id, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(id, GL_INFO_LOG_LENGTH, &length);
    std::string text(size_t(std::max(length, 1)), '\0');
    getLog(id, length, nullptr, text.data());
    return text.c_str();
}

GLuint Compile(GLenum type, const char* const* parts, GLsizei count, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, count, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader: " + InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void SetColor(GLint location, const Color& c) {
    if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}

int DynamicShape(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Particle:
        return 1;
    case ShaderKind::Trail:
        return 2;
    case ShaderKind::BlobShadow:
        return 3;
    default:
        return 0;
    }
}

const int kSpecularId = Material::PropertyToId("_Specular");
const int kShininessId = Material::PropertyToId("_Shininess");
const int kTopColorId = Material::PropertyToId("_TopColor");
const int kHorizonColorId = Material::PropertyToId("_HorizonColor");
const int kBottomColorId = Material::PropertyToId("_BottomColor");
const int kExponentId = Material::PropertyToId("_Exponent");
const int kSoftnessId = Material::PropertyToId("_Softness");
} // namespace

bool GlBackend::IsSoftwareRenderer(std::string_view rendererName) {
    std::string name(rendererName);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"swiftshader", "llvmpipe", "softpipe", "software", "basic render driver"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

std::unique_ptr<GlBackend> GlBackend::Create(std::string* error, int samples, bool drawToScreen) {
    std::unique_ptr<GlBackend> backend(new GlBackend());
    backend->_toScreen = drawToScreen;
    if (!backend->Init(error, samples)) return nullptr;
    return backend;
}

bool GlBackend::Init(std::string* error, int samples) {
    _es = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if (version < (_es ? 30 : 33)) {
        if (error)
            *error = std::string("OpenGL ") + (_es ? "ES 3.0" : "3.3") + " is needed, the context offers " +
                     std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
    if (!BuildProgram(kLit, "#define LIT 1\n", GlShaders::kMeshVertex, GlShaders::kMeshFragment, error) ||
        !BuildProgram(kUnlit, "", GlShaders::kMeshVertex, GlShaders::kMeshFragment, error) ||
        !BuildProgram(kSky, "", GlShaders::kSkyVertex, GlShaders::kSkyFragment, error) ||
        !BuildProgram(kDynamic, "", GlShaders::kDynamicVertex, GlShaders::kDynamicFragment, error))
        return false;

    glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    _samples = std::clamp(samples, 0, _maxSamples);
    if (_samples == 1) _samples = 0;
    if (_toScreen) {
        // The context's own buffer serves when it has depth and the multisampling wished for;
        // otherwise the frame is drawn offscreen and copied, as without the wish.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint screenSamples = 0, depthBits = 0;
        glGetIntegerv(GL_SAMPLES, &screenSamples);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &depthBits);
        glGetError(); // a context without a depth buffer may refuse the question
        if (depthBits >= 16 && screenSamples >= _samples) {
            _samples = screenSamples;
        } else {
            Log::Info("The window's buffer has " + std::to_string(screenSamples) + " samples and " +
                      std::to_string(depthBits) + " depth bits; drawing offscreen");
            _toScreen = false;
        }
    }

    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_emptyVao);
    glGenVertexArrays(1, &_dynamicVao);
    glGenBuffers(1, &_dynamicVertices);
    glGenBuffers(1, &_dynamicIndices);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIndices);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, Position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, Uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, Rgba)));
    glBindVertexArray(0);

    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

GlBackend::~GlBackend() {
    for (auto& p : _programs)
        if (p.Id) glDeleteProgram(p.Id);
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.Vao);
        glDeleteBuffers(1, &m.Vertices);
        glDeleteBuffers(1, &m.Indices);
    }
    for (auto& [id, t] : _textures)
        glDeleteTextures(1, &t.Id);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_dynamicVao);
    glDeleteBuffers(1, &_dynamicVertices);
    glDeleteBuffers(1, &_dynamicIndices);
    glDeleteVertexArrays(1, &_emptyVao);
    DeleteTargets();
}

bool GlBackend::BuildProgram(ProgramIndex index, const char* defines, const char* vertex,
                             const char* fragment, std::string* error) {
    const char* header = GlShaders::VersionHeader(_es);
    const char* vertexParts[] = {header, defines, vertex};
    const char* fragmentParts[] = {header, defines, GlShaders::kFog, fragment};
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexParts, 3, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentParts, 4, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "shader program: " + InfoLog(id, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(id);
        return false;
    }
    Program& p = _programs[index];
    p.Id = id;
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    p.ViewProjection = at("uViewProjection");
    p.SkyInverse = at("uSkyInverse");
    p.CameraPosition = at("uCameraPosition");
    p.LightDirection = at("uLightDirection");
    p.LightColor = at("uLightColor");
    p.AmbientColor = at("uAmbientColor");
    p.FogColor = at("uFogColor");
    p.FogParams = at("uFogParams");
    p.MainColor = at("uMainColor");
    p.EmissionColor = at("uEmissionColor");
    p.Specular = at("uSpecular");
    p.Shininess = at("uShininess");
    p.TopColor = at("uTopColor");
    p.HorizonColor = at("uHorizonColor");
    p.BottomColor = at("uBottomColor");
    p.Exponent = at("uExponent");
    p.Shape = at("uShape");
    p.Sampler = at("uTexture");
    p.Softness = at("uSoftness");
    p.Additive = at("uAdditive");
    return true;
}

GlBackend::Program& GlBackend::Use(ProgramIndex index) {
    Program& p = _programs[index];
    glUseProgram(p.Id);
    if (p.FrameStamp == _frameNumber) return p;
    p.FrameStamp = _frameNumber;
    const FrameUniforms& f = _frame;
    if (p.ViewProjection >= 0)
        glUniformMatrix4fv(p.ViewProjection, 1, GL_FALSE, glm::value_ptr(f.ViewProjection));
    if (p.SkyInverse >= 0) glUniformMatrix4fv(p.SkyInverse, 1, GL_FALSE, glm::value_ptr(f.SkyInverse));
    if (p.CameraPosition >= 0) glUniform3fv(p.CameraPosition, 1, glm::value_ptr(f.CameraPosition));
    if (p.LightDirection >= 0) glUniform3fv(p.LightDirection, 1, glm::value_ptr(f.LightDirection));
    if (p.LightColor >= 0) glUniform3f(p.LightColor, f.LightColor.r, f.LightColor.g, f.LightColor.b);
    if (p.AmbientColor >= 0)
        glUniform3f(p.AmbientColor, f.AmbientColor.r, f.AmbientColor.g, f.AmbientColor.b);
    SetColor(p.FogColor, f.FogColor);
    if (p.FogParams >= 0) glUniform4fv(p.FogParams, 1, glm::value_ptr(f.FogParams));
    if (p.Sampler >= 0) glUniform1i(p.Sampler, 0);
    return p;
}

void GlBackend::ApplyBlend(uint8_t blend) {
    // Alpha is left alone so the frame stays opaque for screenshots.
    switch (BlendMode(blend)) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

GlBackend::GpuMesh& GlBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = _meshes[mesh.Id()];
    if (!g.Vao) {
        g.Source = mesh.weak_from_this();
        glGenVertexArrays(1, &g.Vao);
        glGenBuffers(1, &g.Vertices);
        glGenBuffers(1, &g.Indices);
        glBindVertexArray(g.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.Vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Indices);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, Uv)));
        for (GLuint a = 3; a < 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(g.Vao);
    }
    if (g.Version != mesh.Version()) {
        g.Version = mesh.Version();
        glBindBuffer(GL_ARRAY_BUFFER, g.Vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size() * sizeof(MeshVertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(uint32_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        g.IndexCount = int(mesh.Indices().size());
    }
    return g;
}

void GlBackend::BindTexture(const Texture& texture) {
    GpuTexture& g = _textures[texture.Id()];
    glActiveTexture(GL_TEXTURE0);
    if (!g.Id) {
        g.Source = texture.weak_from_this();
        glGenTextures(1, &g.Id);
        glBindTexture(GL_TEXTURE_2D, g.Id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, g.Id);
    }
    if (g.Version != texture.Version()) {
        g.Version = texture.Version();
        // Rows are stored top first; GL's first row is the bottom (v = 0).
        const int w = texture.Width(), h = texture.Height();
        std::vector<uint8_t> flipped(texture.Pixels().size());
        for (int y = 0; y < h; ++y)
            std::memcpy(flipped.data() + size_t(y) * size_t(w) * 4u,
                        texture.Pixels().data() + size_t(h - 1 - y) * size_t(w) * 4u, size_t(w) * 4u);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    }
}

void GlBackend::DeleteTargets() {
    unsigned fbos[] = {_msaaFbo, _resolveFbo};
    unsigned rbs[] = {_msaaColor, _msaaDepth, _resolveColor, _resolveDepth};
    for (unsigned f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    for (unsigned r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
    _msaaFbo = _msaaColor = _msaaDepth = _resolveFbo = _resolveColor = _resolveDepth = 0;
    _targetSize = IVec2(0);
    _hasFrame = false;
}

void GlBackend::EnsureTargets(IVec2 size) {
    if (size == _targetSize) return;
    DeleteTargets();
    _targetSize = size;
    if (_toScreen) return; // the context's own buffer, multisampled as the context was made
    auto makeTarget = [&](int samples, unsigned& fbo, unsigned& color, unsigned* depth) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (depth) {
            glGenRenderbuffers(1, depth);
            glBindRenderbuffer(GL_RENDERBUFFER, *depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (_samples > 0 && !makeTarget(_samples, _msaaFbo, _msaaColor, &_msaaDepth)) {
        Log::Warning("Multisampled drawing is not available; drawing without it");
        glDeleteFramebuffers(1, &_msaaFbo);
        glDeleteRenderbuffers(1, &_msaaColor);
        glDeleteRenderbuffers(1, &_msaaDepth);
        _msaaFbo = _msaaColor = _msaaDepth = 0;
        _samples = 0;
    }
    if (!makeTarget(0, _resolveFbo, _resolveColor, _samples > 0 ? nullptr : &_resolveDepth))
        Log::Error("The frame buffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                   " pixels is incomplete");
}

void GlBackend::BeginFrame(const FrameUniforms& frame) {
    _frame = frame;
    ++_frameNumber;
    EnsureTargets(glm::max(frame.Viewport, IVec2(1)));
    glBindFramebuffer(GL_FRAMEBUFFER, _toScreen ? 0 : _samples > 0 ? _msaaFbo : _resolveFbo);
    glViewport(0, 0, _targetSize.x, _targetSize.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // our meshes wind clockwise seen from outside
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(frame.ClearColor.r, frame.ClearColor.g, frame.ClearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::SetInstances(std::span<const Mat4> worlds) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(worlds.size_bytes()), worlds.empty() ? nullptr : worlds.data(),
                 GL_STREAM_DRAW);
}

void GlBackend::DrawMesh(const Mesh& mesh, const Material& material, uint32_t firstInstance,
                         uint32_t instanceCount) {
    const Shader& shader = material.GetShader();
    Program& p = Use(shader.Kind() == ShaderKind::Lit ? kLit : kUnlit);
    SetColor(p.MainColor, material.GetColor(Material::MainColorId()));
    SetColor(p.EmissionColor, material.GetColor(Material::EmissionColorId()));
    if (p.Specular >= 0) glUniform1f(p.Specular, material.GetFloat(kSpecularId));
    if (p.Shininess >= 0) glUniform1f(p.Shininess, material.GetFloat(kShininessId));
    ApplyBlend(uint8_t(shader.Blend()));
    glEnable(GL_CULL_FACE);

    GpuMesh& g = Upload(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
            reinterpret_cast<void*>(size_t(firstInstance) * sizeof(Mat4) + column * sizeof(Vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, g.IndexCount, GL_UNSIGNED_INT, nullptr, GLsizei(instanceCount));
}

void GlBackend::DrawSky(const Material& material) {
    Program& p = Use(kSky);
    SetColor(p.TopColor, material.GetColor(kTopColorId));
    SetColor(p.HorizonColor, material.GetColor(kHorizonColorId));
    SetColor(p.BottomColor, material.GetColor(kBottomColorId));
    if (p.Exponent >= 0) glUniform1f(p.Exponent, material.GetFloat(kExponentId));
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::SetDynamicGeometry(std::span<const DynamicVertex> vertices,
                                   std::span<const uint32_t> indices) {
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STREAM_DRAW);
}

void GlBackend::DrawDynamic(const Material& material, const Texture& texture, uint32_t firstIndex,
                            uint32_t indexCount) {
    const Shader& shader = material.GetShader();
    Program& p = Use(kDynamic);
    SetColor(p.MainColor, material.GetColor(Material::MainColorId()));
    if (p.Softness >= 0) glUniform1f(p.Softness, material.GetFloat(kSoftnessId));
    if (p.Shape >= 0) glUniform1i(p.Shape, DynamicShape(shader.Kind()));
    if (p.Additive >= 0) glUniform1f(p.Additive, shader.Blend() == BlendMode::Additive ? 1.0f : 0.0f);
    ApplyBlend(uint8_t(shader.Blend() == BlendMode::Opaque ? BlendMode::Alpha : shader.Blend()));
    glDisable(GL_CULL_FACE);
    BindTexture(texture);
    glBindVertexArray(_dynamicVao);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(firstIndex) * sizeof(uint32_t)));
}

uint32_t GlBackend::DrawCanvas(std::span<const CanvasMesh* const> meshes, IVec2 surface,
                               const Mat4* viewProjection) {
    if (meshes.empty()) return 0;
    if (!_canvas) _canvas = std::make_unique<GlCanvasRenderer>();
    return uint32_t(_canvas->Draw(meshes, surface, viewProjection));
}

void GlBackend::EndFrame() {
    const IVec2 s = _targetSize;
    if (!_toScreen) {
        if (_samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
            glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, s.x, s.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, s.x, s.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    _hasFrame = true;
    if (_frameNumber % 600 == 0) Sweep();
}

bool GlBackend::ReadPixels(Image& out) {
    if (!_hasFrame) return false;
    const IVec2 s = _targetSize;
    std::vector<uint8_t> rows(size_t(s.x) * size_t(s.y) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _toScreen ? 0 : _resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.Width = s.x;
    out.Height = s.y;
    out.Rgba.resize(rows.size());
    const size_t stride = size_t(s.x) * 4u;
    for (int y = 0; y < s.y; ++y)
        std::memcpy(out.Rgba.data() + size_t(y) * stride, rows.data() + size_t(s.y - 1 - y) * stride, stride);
    for (size_t i = 3; i < out.Rgba.size(); i += 4)
        out.Rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

void GlBackend::Sweep() {
    // Meshes and textures that nobody holds any more give their GPU memory back.
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.Source.expired()) {
            glDeleteVertexArrays(1, &it->second.Vao);
            glDeleteBuffers(1, &it->second.Vertices);
            glDeleteBuffers(1, &it->second.Indices);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.Source.expired()) {
            glDeleteTextures(1, &it->second.Id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Platform::Render
