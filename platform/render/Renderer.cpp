#include "platform/render/Renderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Platform::Render {

namespace {
uint32_t PackColor(const Color& c) {
    auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16) | (q(c.a) << 24);
}

uint64_t MaterialKey(const Material& material, const Texture* texture) {
    return (uint64_t(material.GetShader().Id()) << 56) | (uint64_t(material.Id() & 0xFFFFFFu) << 32) |
           (texture ? texture->Id() & 0xFFFFFFFFu : 0u);
}

} // namespace

Renderer::Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : _engine(engine), _backend(backend ? std::move(backend) : std::make_unique<NullBackend>()),
      _particleMaterial(Material::Create(Shader::ParticlesAlpha(), "Default-Particle")),
      _spriteMaterial(Material::Create(Shader::Sprite(), "Default-Sprite")),
      _trailMaterial(Material::Create(Shader::Trail(), "Default-Trail")),
      _blobMaterial(Material::Create(Shader::BlobShadow(), "Default-BlobShadow")) {
    engine.SetService<Renderer>(this);
    engine.AddSystem(this);
    std::vector<RenderComponent*> existing;
    engine.FindAllActive<RenderComponent>(existing);
    for (RenderComponent* c : existing)
        Attach(*c);
}

Renderer::~Renderer() {
    for (auto& list : _lists) {
        for (RenderComponent* c : list) {
            c->_renderer = nullptr;
            c->_renderSlot = -1;
        }
        list.clear();
    }
    _engine.RemoveSystem(this);
    if (_engine.Service<Renderer>() == this) _engine.SetService<Renderer>(nullptr);
}

void Renderer::Attach(RenderComponent& c) {
    if (c._renderer == this) return;
    if (c._renderer) c._renderer->Detach(c);
    auto& list = _lists[size_t(c._kind)];
    c._renderSlot = int32_t(list.size());
    c._renderer = this;
    list.push_back(&c);
}

void Renderer::Detach(RenderComponent& c) {
    if (c._renderer != this) return;
    auto& list = _lists[size_t(c._kind)];
    RenderComponent* last = list.back();
    list[size_t(c._renderSlot)] = last;
    last->_renderSlot = c._renderSlot;
    list.pop_back();
    c._renderer = nullptr;
    c._renderSlot = -1;
}

IVec2 Renderer::SurfaceSize() const {
    return _surfaceSource ? glm::max(_surfaceSource(), IVec2(1)) : _surfaceSize;
}

Camera* Renderer::MainCamera() const {
    Camera* best = nullptr;
    for (RenderComponent* c : _lists[size_t(RenderKind::Camera)]) {
        auto* camera = static_cast<Camera*>(c);
        if (!best || camera->Depth > best->Depth) best = camera;
    }
    return best;
}

FrameUniforms Renderer::MakeFrame(const Camera& camera) const {
    FrameUniforms f;
    f.Viewport = camera.PixelSize();
    f.View = camera.ViewMatrix();
    f.Projection = camera.ProjectionMatrix();
    f.ViewProjection = f.Projection * f.View;
    f.SkyInverse = glm::inverse(f.Projection * Mat4(Mat3(f.View)));
    f.CameraPosition = camera.GetTransform().Position();
    f.ClearColor = camera.BackgroundColor;
    const auto& lights = _lists[size_t(RenderKind::Light)];
    if (!lights.empty()) {
        const auto& light = static_cast<const Light&>(*lights.front());
        f.LightDirection = glm::normalize(light.GetTransform().Rotation() * kForward);
        f.LightColor = light.LightColor * light.Intensity;
        f.AmbientColor = light.AmbientColor;
    } else {
        f.LightColor = Color(0.0f);
        f.AmbientColor = Color(1.0f);
    }
    if (_settings.Fog) {
        f.FogColor = _settings.FogColor;
        f.FogParams = Vec4(float(int(_settings.Falloff) + 1), _settings.FogStart, _settings.FogEnd,
                           _settings.FogDensity);
    }
    f.Time = float(_engine.GetTime().TotalTime());
    return f;
}

void Renderer::Render() {
    _stats = {};
    const IVec2 size = SurfaceSize();
    Camera* camera = MainCamera();
    if (!camera) {
        FrameUniforms empty;
        empty.Viewport = size;
        _backend->BeginFrame(empty);
        DrawOverlays(size, nullptr);
        _backend->EndFrame();
        return;
    }
    camera->SetPixelSize(size);
    const FrameUniforms frame = MakeFrame(*camera);
    CollectMeshes(*camera, frame.ViewProjection);
    BuildDynamic(*camera);

    _backend->BeginFrame(frame);
    _backend->SetInstances(_instances);
    auto draw = [&](const std::vector<Batch>& batches) {
        for (const Batch& b : batches) {
            _backend->DrawMesh(*b.SourceMesh, *b.SourceMaterial, b.First, b.Count);
            ++_stats.DrawCalls;
            _stats.MeshInstances += b.Count;
            _stats.Triangles += uint32_t(b.SourceMesh->TriangleCount()) * b.Count;
        }
    };
    draw(_opaqueBatches);
    const Material* sky = _settings.Skybox.get();
    if (camera->Clear == CameraClear::Sky && sky && sky->GetShader().Kind() == ShaderKind::Sky) {
        _backend->DrawSky(*sky);
        ++_stats.DrawCalls;
    }
    draw(_blendedBatches);
    if (!_dynamicBatches.empty()) {
        _backend->SetDynamicGeometry(_vertices, _indices);
        for (const DynamicBatch& b : _dynamicBatches) {
            _backend->DrawDynamic(*b.SourceMaterial, *b.SourceTexture, b.First, b.Count);
            ++_stats.DrawCalls;
            _stats.Triangles += b.Count / 3;
        }
    }
    DrawOverlays(size, &frame.ViewProjection);
    _backend->EndFrame();
}

void Renderer::DrawOverlays(IVec2 size, const Mat4* viewProjection) {
    // Headless runs build no canvas meshes: nothing would show them.
    if (_backend->IsNull()) return;
    if (_canvasSource) _stats.DrawCalls += _backend->DrawCanvas(_canvasSource(), size, viewProjection);
    for (auto& pass : _overlays)
        _stats.DrawCalls += uint32_t(pass(size, viewProjection));
}

// ---------------------------------------------------------------------------------------------
// Meshes

void Renderer::CollectMeshes(const Camera& camera, const Mat4& viewProjection) {
    _opaque.clear();
    _blended.clear();
    _opaqueBatches.clear();
    _blendedBatches.clear();
    _instances.clear();
    _ground.clear();
    const bool wantGround = !_lists[size_t(RenderKind::BlobShadow)].empty() && !_groundProbe;
    const Frustum frustum(viewProjection);
    const Vec3 eye = camera.GetTransform().Position();
    const Vec3 forward = camera.GetTransform().Forward();

    const auto& list = _lists[size_t(RenderKind::Mesh)];
    for (uint32_t i = 0; i < list.size(); ++i) {
        const auto& r = static_cast<const MeshRenderer&>(*list[i]);
        const Mesh* mesh = r.GetMesh().get();
        const Material* material = r.GetMaterial().get();
        if (!mesh || !material || mesh->Indices().empty()) continue;
        const bool groundOnly = r.DrawnMerged;
        if (groundOnly && !(wantGround && r.ReceivesBlobShadows)) continue;
        const Transform& t = r.GetTransform();
        const Bounds box = mesh->LocalBounds().Transformed(t.LocalToWorld());
        if (wantGround && r.ReceivesBlobShadows) _ground.push_back({box, &t});
        if (groundOnly) continue;
        if (!(camera.CullingMask & (1u << (uint32_t(r.Object().Layer()) & 31u)))) continue;
        if (!frustum.Intersects(box)) {
            ++_stats.CulledMeshes;
            continue;
        }
        const uint64_t key = MaterialKey(*material, nullptr) | (mesh->Id() & 0xFFFFFFFFu);
        if (material->GetShader().Transparent()) {
            // Back to front: the farthest first.
            float depth = glm::dot(box.Center - eye, forward);
            uint32_t bits = __builtin_bit_cast(uint32_t, std::max(depth, 0.0f));
            _blended.push_back({(uint64_t(~bits) << 32) | (key & 0xFFFFFFFFu), i});
        } else {
            _opaque.push_back({key, i});
        }
    }
    auto byKey = [](const MeshItem& a, const MeshItem& b) { return a.Key < b.Key; };
    std::sort(_opaque.begin(), _opaque.end(), byKey);
    std::sort(_blended.begin(), _blended.end(), byKey);
    AddMeshBatches(_opaque, _opaqueBatches);
    AddMeshBatches(_blended, _blendedBatches);
}

void Renderer::AddMeshBatches(const std::vector<MeshItem>& items, std::vector<Batch>& batches) {
    const auto& list = _lists[size_t(RenderKind::Mesh)];
    for (const MeshItem& item : items) {
        const auto& r = static_cast<const MeshRenderer&>(*list[item.Source]);
        const Mesh* mesh = r.GetMesh().get();
        const Material* material = r.GetMaterial().get();
        const uint32_t index = uint32_t(_instances.size());
        _instances.push_back(r.GetTransform().LocalToWorld());
        if (!batches.empty() && batches.back().SourceMesh == mesh &&
            batches.back().SourceMaterial == material && batches.back().Count < kMaxInstances)
            ++batches.back().Count;
        else
            batches.push_back({mesh, material, index, 1});
    }
}

// ---------------------------------------------------------------------------------------------
// Blended geometry built on the CPU

void Renderer::BuildDynamic(const Camera& camera) {
    _vertices.clear();
    _indices.clear();
    _dynamicBatches.clear();
    AddBlobShadows();
    AddSprites(camera);
    AddTrails(camera);
    AddParticles(camera);
}

void Renderer::StartDynamic(const Material& material, const Texture& texture) {
    if (!_dynamicBatches.empty() && _dynamicBatches.back().SourceMaterial == &material &&
        _dynamicBatches.back().SourceTexture == &texture)
        return;
    _dynamicBatches.push_back({&material, &texture, uint32_t(_indices.size()), 0});
}

void Renderer::AddQuad(const Material& material, const Texture& texture, const Vec3& center,
                       const Vec3& halfRight, const Vec3& halfUp, uint32_t rgba) {
    StartDynamic(material, texture);
    const uint32_t base = uint32_t(_vertices.size());
    _vertices.push_back({center - halfRight - halfUp, {0.0f, 0.0f}, rgba});
    _vertices.push_back({center + halfRight - halfUp, {1.0f, 0.0f}, rgba});
    _vertices.push_back({center + halfRight + halfUp, {1.0f, 1.0f}, rgba});
    _vertices.push_back({center - halfRight + halfUp, {0.0f, 1.0f}, rgba});
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    _dynamicBatches.back().Count += 6;
}

void Renderer::SortByMaterial(RenderKind kind, const Material& fallback) {
    _sortable.clear();
    for (RenderComponent* c : _lists[size_t(kind)]) {
        const Material* material = nullptr;
        const Texture* texture = nullptr;
        switch (kind) {
        case RenderKind::Particles:
            material = static_cast<ParticleSystem*>(c)->GetMaterial().get();
            break;
        case RenderKind::Trail:
            material = static_cast<TrailRenderer*>(c)->GetMaterial().get();
            break;
        case RenderKind::Sprite: {
            auto* s = static_cast<SpriteRenderer*>(c);
            material = s->GetMaterial().get();
            texture = s->Sprite.get();
            break;
        }
        default:
            break;
        }
        _sortable.push_back(
            {MaterialKey(material ? *material : fallback, texture), uint32_t(_sortable.size()), c});
    }
    // Keeps list order within a material (std::stable_sort would allocate every frame).
    std::sort(_sortable.begin(), _sortable.end(), [](const Sortable& a, const Sortable& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Order < b.Order;
    });
}

bool Renderer::DefaultGroundProbe(const Vec3& from, float maxDistance, const SceneObject& ignore,
                                  GroundHit& hit) const {
    const Transform& skip = ignore.GetTransform();
    float best = -std::numeric_limits<float>::infinity();
    for (const GroundBox& g : _ground) {
        if (g.Owner->IsChildOf(skip)) continue;
        const Vec3 lo = g.Box.Min(), hi = g.Box.Max();
        if (from.x < lo.x || from.x > hi.x || from.z < lo.z || from.z > hi.z) continue;
        if (hi.y > from.y + 1e-4f || from.y - hi.y > maxDistance) continue;
        best = std::max(best, hi.y);
    }
    if (best == -std::numeric_limits<float>::infinity()) return false;
    hit = {{from.x, best, from.z}, kUp};
    return true;
}

void Renderer::AddBlobShadows() {
    const Texture& white = *Texture::White();
    for (RenderComponent* c : _lists[size_t(RenderKind::BlobShadow)]) {
        const auto& s = static_cast<const BlobShadow&>(*c);
        const Vec3 position = s.GetTransform().Position();
        const float fadeHeight = std::max(s.FadeHeight, 1e-3f);
        const Vec3 from = position + kUp * s.ProbeHeight;
        const float reach = s.ProbeHeight + fadeHeight;
        GroundHit hit;
        bool found = _groundProbe ? _groundProbe(from, reach, s.Object(), hit)
                                  : DefaultGroundProbe(from, reach, s.Object(), hit);
        if (!found) continue;
        const float rise = std::clamp((position.y - hit.Point.y) / fadeHeight, 0.0f, 1.0f);
        const float alpha = std::clamp(s.Opacity, 0.0f, 1.0f) * (1.0f - rise);
        if (alpha <= 0.0f) continue;
        const float radius = s.Radius * (1.0f + 0.5f * rise); // a higher object casts a wider, fainter blob
        const Vec3 n = glm::normalize(hit.Normal);
        const Vec3 across = std::abs(n.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 right = glm::normalize(glm::cross(across, n));
        const Vec3 forward = glm::cross(n, right);
        AddQuad(*_blobMaterial, white, hit.Point + n * 0.02f, right * radius, forward * radius,
                PackColor({1.0f, 1.0f, 1.0f, alpha}));
    }
}

void Renderer::AddSprites(const Camera& camera) {
    SortByMaterial(RenderKind::Sprite, *_spriteMaterial);
    const Quat view = camera.GetTransform().Rotation();
    const Vec3 cameraRight = view * kRight, cameraUp = view * kUp;
    for (const Sortable& item : _sortable) {
        const auto& s = static_cast<const SpriteRenderer&>(*item.Component);
        if (s.GetColor().a <= 0.0f) continue;
        const Transform& t = s.GetTransform();
        const Vec3 scale = t.LossyScale();
        const Vec3 right = (s.Billboard ? cameraRight : t.Right()) * (s.Size.x * scale.x);
        const Vec3 up = (s.Billboard ? cameraUp : t.Up()) * (s.Size.y * scale.y);
        const Vec3 center = t.Position() + right * (0.5f - s.Pivot.x) + up * (0.5f - s.Pivot.y);
        const Material& material = s.GetMaterial() ? *s.GetMaterial() : *_spriteMaterial;
        const Texture& texture = s.Sprite ? *s.Sprite : *Texture::White();
        AddQuad(material, texture, center, right * 0.5f, up * 0.5f, PackColor(s.GetColor()));
    }
}

void Renderer::AddTrails(const Camera& camera) {
    SortByMaterial(RenderKind::Trail, *_trailMaterial);
    const Vec3 eye = camera.GetTransform().Position();
    const Texture& white = *Texture::White();
    for (const Sortable& item : _sortable) {
        const auto& trail = static_cast<const TrailRenderer&>(*item.Component);
        const size_t dropped = trail.PointCount();
        const size_t count = dropped + (trail.Emitting ? 1 : 0);
        if (count < 2) continue;
        auto pointAt = [&](size_t i) {
            return i < dropped ? trail.PointAt(i)
                               : TrailRenderer::Point{trail.GetTransform().Position(), 0.0f};
        };
        StartDynamic(trail.GetMaterial() ? *trail.GetMaterial() : *_trailMaterial, white);
        const uint32_t base = uint32_t(_vertices.size());
        const float life = std::max(trail.Time, 1e-4f);
        Vec3 side(1.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < count; ++i) {
            const TrailRenderer::Point p = pointAt(i);
            const Vec3 tangent =
                pointAt(i + 1 < count ? i + 1 : i).Position - pointAt(i > 0 ? i - 1 : i).Position;
            const Vec3 across = glm::cross(tangent, eye - p.Position);
            if (glm::dot(across, across) > 1e-12f) side = glm::normalize(across);
            const float t = std::clamp(p.Age / life, 0.0f, 1.0f);
            const float halfWidth = 0.5f * glm::mix(trail.StartWidth, trail.EndWidth, t);
            const uint32_t rgba = PackColor(glm::mix(trail.StartColor, trail.EndColor, t));
            _vertices.push_back({p.Position - side * halfWidth, {t, 0.0f}, rgba});
            _vertices.push_back({p.Position + side * halfWidth, {t, 1.0f}, rgba});
        }
        for (uint32_t i = 0; i + 1 < uint32_t(count); ++i) {
            const uint32_t a = base + 2 * i;
            _indices.insert(_indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        _dynamicBatches.back().Count += uint32_t(6 * (count - 1));
    }
}

void Renderer::AddParticles(const Camera& camera) {
    SortByMaterial(RenderKind::Particles, *_particleMaterial);
    const Quat view = camera.GetTransform().Rotation();
    const Vec3 cameraRight = view * kRight, cameraUp = view * kUp;
    const Texture& white = *Texture::White();
    for (const Sortable& item : _sortable) {
        const auto& system = static_cast<const ParticleSystem&>(*item.Component);
        if (system.ParticleCount() == 0) continue;
        const bool local = system.Space == SimulationSpace::Local;
        const Mat4& toWorld = system.GetTransform().LocalToWorld();
        const Material& material = system.GetMaterial() ? *system.GetMaterial() : *_particleMaterial;
        for (const Particle& p : system.Particles()) {
            const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
            const float half = 0.5f * p.StartSize * glm::mix(1.0f, system.EndSize, t);
            const Color color = p.StartColor * glm::mix(Color(1.0f), system.EndColor, t);
            const Vec3 position = local ? Vec3(toWorld * Vec4(p.Position, 1.0f)) : p.Position;
            AddQuad(material, white, position, cameraRight * half, cameraUp * half, PackColor(color));
        }
        _stats.Particles += uint32_t(system.ParticleCount());
    }
}

} // namespace Platform::Render
