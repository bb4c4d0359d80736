#pragma once
// GLSL of the GL backend's programs. The bodies are written in the common subset of GLSL 330 core
// and GLSL ES 3.00; only the version line differs (see VersionHeader), so the same programs
// serve a desktop GL 3.3 context and a WebGL 2 / GLES 3.0 one.

namespace Platform::Render::GlShaders {

/// "#version 330 core" or "#version 300 es" plus the precision lines.
const char* VersionHeader(bool es);

/// FogAmount(distance) for fragment programs; put before their bodies.
extern const char* const kFog;
// Meshes: LIT selects the lit variant.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sky: a full-screen triangle at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// CPU-built blended geometry: particles, sprites, trails, blob shadows.
extern const char* const kDynamicVertex;
extern const char* const kDynamicFragment;

} // namespace Platform::Render::GlShaders
