#include "platform/render/Renderer.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticMeshMerge.h"
#include "platform/render/TrailRenderer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <map>

using namespace Platform;
using namespace Platform::Render;
using Platform::Testing::TestRuntime;

namespace {

// Keeps what the renderer asked for, so tests can look at batches and built geometry.
class RecordingBackend final : public RenderBackend {
public:
    struct MeshDraw {
        const Mesh* SourceMesh;
        const Material* SourceMaterial;
        uint32_t Count;
    };
    struct DynamicDraw {
        const Material* SourceMaterial;
        uint32_t First, Count;
    };
    std::vector<MeshDraw> Meshes;
    std::vector<DynamicDraw> Dynamic;
    std::vector<DynamicVertex> Vertices;
    std::vector<uint32_t> Indices;
    FrameUniforms Frame;
    int Skies = 0;
    std::vector<const CanvasMesh*> Canvases; // of the last frame
    bool CanvasWithCamera = false;

    const char* Name() const override { return "recording"; }
    void BeginFrame(const FrameUniforms& f) override {
        Frame = f;
        Meshes.clear();
        Dynamic.clear();
        Vertices.clear();
        Indices.clear();
        Skies = 0;
        Canvases.clear();
    }
    void SetInstances(std::span<const Mat4>) override {}
    void DrawMesh(const Mesh& mesh, const Material& material, uint32_t, uint32_t count) override {
        Meshes.push_back({&mesh, &material, count});
    }
    void DrawSky(const Material&) override { ++Skies; }
    void SetDynamicGeometry(std::span<const DynamicVertex> v, std::span<const uint32_t> i) override {
        Vertices.assign(v.begin(), v.end());
        Indices.assign(i.begin(), i.end());
    }
    void DrawDynamic(const Material& material, const Texture&, uint32_t first, uint32_t count) override {
        Dynamic.push_back({&material, first, count});
    }
    uint32_t DrawCanvas(std::span<const CanvasMesh* const> meshes, IVec2, const Mat4* vp) override {
        // Canvases come after the scene's geometry.
        EXPECT_TRUE(Meshes.size() + Dynamic.size() + size_t(Skies) > 0 || !vp);
        Canvases.assign(meshes.begin(), meshes.end());
        CanvasWithCamera = vp != nullptr;
        return uint32_t(meshes.size());
    }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }

    /// Vertices drawn with materials of this shader kind.
    std::vector<DynamicVertex> VerticesOf(ShaderKind kind) const {
        std::vector<DynamicVertex> out;
        for (const auto& d : Dynamic)
            if (d.SourceMaterial->GetShader().Kind() == kind)
                for (uint32_t i = d.First; i < d.First + d.Count; ++i)
                    out.push_back(Vertices[Indices[i]]);
        return out;
    }
};

class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        auto backend = std::make_unique<RecordingBackend>();
        _backend = backend.get();
        _renderer = std::make_unique<Renderer>(_rt.GetEngine(), std::move(backend));
    }
    ~RendererTest() override { _renderer.reset(); }

    Camera& AddCamera(const Vec3& position, const Vec3& target) {
        SceneObject& o = _rt.Create("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().LookAt(target);
        return o.AddComponent<Camera>();
    }
    SceneObject& AddBox(const Vec3& position, const std::shared_ptr<Material>& material,
                        const Vec3& size = Vec3(1), Transform* parent = nullptr) {
        SceneObject& o = _rt.Create("Box", parent);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(size);
        o.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Box), material);
        return o;
    }

    TestRuntime _rt;
    RecordingBackend* _backend;
    std::unique_ptr<Renderer> _renderer;
};

TEST_F(RendererTest, ThreeHundredBoxesOfTenMaterialsBatchIntoTenDrawCalls) {
    AddCamera({0, 30, -40}, {0, 0, 10});
    _renderer->SetSurfaceSize({1920, 1080});
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i)
        materials.push_back(Material::Create(Shader::Lit(), "M", Color(0.1f * float(i))));
    for (int i = 0; i < 300; ++i)
        AddBox({float(i % 20) * 2.0f - 19.0f, 0.5f, float(i / 20) * 2.0f}, materials[i % 10]);
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = _rt.Create("Effect");
        o.GetTransform().SetPosition({float(i) - 10.0f, 0, 5});
        o.AddComponent<ParticleSystem>().RateOverTime = 30;
    }
    _rt.Step(30);

    const RenderStats& s = _renderer->Stats();
    EXPECT_EQ(s.MeshInstances, 300u);
    EXPECT_EQ(_backend->Meshes.size(), 10u);
    for (const auto& d : _backend->Meshes)
        EXPECT_EQ(d.Count, 30u);
    EXPECT_EQ(_backend->Skies, 1);
    EXPECT_EQ(_backend->Dynamic.size(), 1u); // every system shares the default particle material
    EXPECT_EQ(s.DrawCalls, 12u);
    EXPECT_LE(s.DrawCalls, 30u);
    EXPECT_GT(s.Particles, 0u);
    EXPECT_EQ(_backend->Vertices.size(), size_t(s.Particles) * 4u);
}

TEST_F(RendererTest, CanvasesReachTheBackendEveryFrameAndCountAsDrawCalls) {
    CanvasMesh screen, world;
    world.WorldSpace = true;
    const CanvasMesh* meshes[] = {&screen, &world};
    int asked = 0;
    _renderer->SetCanvasSource([&] {
        ++asked;
        return std::span<const CanvasMesh* const>(meshes);
    });
    _rt.Step(1); // no camera: the canvases still draw, over nothing
    EXPECT_EQ(_backend->Canvases.size(), 2u);
    EXPECT_FALSE(_backend->CanvasWithCamera);
    AddCamera({0, 2, -5}, {0, 0, 0});
    AddBox({0, 0, 0}, Material::Create(Shader::Lit(), "M", Color(0.5f)));
    _rt.Step(1);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(_backend->CanvasWithCamera);
    EXPECT_EQ(_backend->Canvases[1], &world);
    EXPECT_EQ(_renderer->Stats().DrawCalls, 1u + 1u + 2u); // box, sky, two canvases
}

TEST_F(RendererTest, CullsWhatTheCameraCannotSeeAndLayersItSkips) {
    Camera& camera = AddCamera({0, 0, 0}, {0, 0, 10});
    auto m = Material::Create();
    AddBox({0, 0, 10}, m);
    AddBox({0, 0, -10}, m);            // behind
    AddBox({0, 0, 1000}, m);           // past the far plane
    AddBox({0, 0, 20}, m).SetLayer(5); // a layer the camera leaves out
    camera.CullingMask = ~(1u << 5);
    _rt.Step();
    EXPECT_EQ(_renderer->Stats().MeshInstances, 1u);
    EXPECT_EQ(_renderer->Stats().CulledMeshes, 2u);
}

TEST_F(RendererTest, ComponentsJoinAndLeaveWithTheirActivity) {
    auto m = Material::Create();
    SceneObject& box = AddBox({0, 0, 5}, m);
    EXPECT_EQ(_renderer->CountOf(RenderKind::Mesh), 1u);
    box.SetActive(false);
    EXPECT_EQ(_renderer->CountOf(RenderKind::Mesh), 0u);
    box.SetActive(true);
    _rt.GetEngine().Destroy(box);
    _rt.Step();
    EXPECT_EQ(_renderer->CountOf(RenderKind::Mesh), 0u);

    // A renderer made after the scene picks up what is already active.
    AddBox({0, 0, 5}, m);
    AddCamera({0, 0, 0}, {0, 0, 1});
    _renderer.reset();
    auto backend = std::make_unique<RecordingBackend>();
    _backend = backend.get();
    _renderer = std::make_unique<Renderer>(_rt.GetEngine(), std::move(backend));
    EXPECT_EQ(Renderer::Of(_rt.GetEngine()), _renderer.get());
    EXPECT_EQ(_renderer->CountOf(RenderKind::Mesh), 1u);
    _rt.Step();
    EXPECT_EQ(_renderer->Stats().MeshInstances, 1u);
}

TEST_F(RendererTest, TheDeepestCameraDrawsAtTheSurfaceSize) {
    Camera& low = AddCamera({0, 0, 0}, {0, 0, 1});
    Camera& high = AddCamera({0, 0, -3}, {0, 0, 1});
    high.Depth = 2;
    _renderer->SetSurfaceSizeSource([] { return IVec2(800, 600); });
    _rt.Step();
    EXPECT_EQ(_renderer->MainCamera(), &high);
    EXPECT_EQ(high.PixelSize(), IVec2(800, 600));
    EXPECT_EQ(_backend->Frame.Viewport, IVec2(800, 600));
    EXPECT_EQ(_backend->Frame.CameraPosition, Vec3(0, 0, -3));
    high.Object().SetActive(false);
    EXPECT_EQ(_renderer->MainCamera(), &low);
}

TEST_F(RendererTest, LightAndFogReachTheFrame) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    SceneObject& sun = _rt.Create("Sun");
    sun.GetTransform().LookAt({0, -1, 1});
    auto& light = sun.AddComponent<Light>();
    light.Intensity = 0.5f;
    light.LightColor = Color(1, 0.5f, 0, 1);
    RenderSettings& s = _renderer->Settings();
    s.Fog = true;
    s.Falloff = FogMode::Exponential;
    s.FogDensity = 0.05f;
    _rt.Step();
    const FrameUniforms& f = _backend->Frame;
    EXPECT_NEAR(glm::distance(f.LightDirection, glm::normalize(Vec3(0, -1, 1))), 0.0f, 1e-5f);
    EXPECT_EQ(f.LightColor, Color(0.5f, 0.25f, 0, 0.5f));
    EXPECT_EQ(f.FogParams, Vec4(2, s.FogStart, s.FogEnd, 0.05f));
    EXPECT_NEAR(s.FogAmount(20.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    s.Falloff = FogMode::Linear;
    s.FogStart = 10;
    s.FogEnd = 30;
    EXPECT_FLOAT_EQ(s.FogAmount(20.0f), 0.5f);
    EXPECT_FLOAT_EQ(s.FogAmount(50.0f), 1.0f);
    s.Fog = false;
    EXPECT_FLOAT_EQ(s.FogAmount(50.0f), 0.0f);

    s.Skybox.reset(); // no sky: the camera's background colour only
    _rt.Step();
    EXPECT_EQ(_backend->Skies, 0);
}

TEST_F(RendererTest, BlobShadowLiesOnTheGroundBelowAndFadesWithHeight) {
    AddCamera({0, 8, -8}, {0, 0, 0});
    auto m = Material::Create();
    AddBox({0, -0.5f, 0}, m, {20, 1, 20}); // floor, top at 0
    AddBox({3, 0.5f, 0}, m, {2, 1, 2});    // a step, top at 1
    SceneObject& walker = _rt.Create("Walker");
    auto& shadow = walker.AddComponent<BlobShadow>();
    shadow.Radius = 0.5f;
    // Its own body must not catch its shadow.
    SceneObject& body = _rt.Create("Body", &walker.GetTransform());
    body.GetTransform().SetLocalPosition({0, 0.9f, 0});
    body.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Capsule), m);

    auto shadowQuad = [&] {
        _rt.Step();
        return _backend->VerticesOf(ShaderKind::BlobShadow);
    };
    auto quad = shadowQuad();
    ASSERT_EQ(quad.size(), 6u);
    const uint8_t groundAlpha = uint8_t(quad[0].Rgba >> 24);
    for (const auto& v : quad) {
        EXPECT_NEAR(v.Position.y, 0.02f, 1e-4f);
        EXPECT_NEAR(std::abs(v.Position.x), 0.5f, 1e-4f);
    }
    EXPECT_NEAR(groundAlpha, 0.45f * 255.0f, 1.0f);

    walker.GetTransform().SetPosition({3, 1, 0}); // standing on the step
    for (const auto& v : shadowQuad())
        EXPECT_NEAR(v.Position.y, 1.02f, 1e-4f);

    walker.GetTransform().SetPosition({0, 2, 0}); // in the air: fainter and wider
    quad = shadowQuad();
    ASSERT_EQ(quad.size(), 6u);
    EXPECT_LT(uint8_t(quad[0].Rgba >> 24), groundAlpha);
    EXPECT_GT(std::abs(quad[0].Position.x), 0.5f);

    walker.GetTransform().SetPosition({0, 10, 0}); // too high
    EXPECT_TRUE(shadowQuad().empty());
    walker.GetTransform().SetPosition({50, 0, 0}); // nothing below
    EXPECT_TRUE(shadowQuad().empty());

    _renderer->SetGroundProbe([](const Vec3& from, float, const SceneObject&, GroundHit& hit) {
        hit.Point = {from.x, -3.0f, from.z};
        return true;
    });
    walker.GetTransform().SetPosition({0, -3, 0});
    for (const auto& v : shadowQuad())
        EXPECT_NEAR(v.Position.y, -2.98f, 1e-4f);
}

TEST_F(RendererTest, MergedStaticMeshesDrawOncePerMaterialWithTheSameWorldTriangles) {
    AddCamera({0, 10, -15}, {0, 0, 5});
    SceneObject& level = _rt.Create("Geometry");
    level.GetTransform().SetPosition({1, 2, 3}); // the parts' space is not the world's (boxes go by world)
    Transform* root = &level.GetTransform();
    auto floor = Material::Create(Shader::Lit(), "Floor");
    auto wall = Material::Create(Shader::Lit(), "Wall");
    auto glass = Material::Create(Shader::UnlitTransparent(), "Glass");
    AddBox({0, -0.5f, 0}, floor, {20, 1, 20}, root);                  // top at 0
    SceneObject& step = AddBox({3, 0.5f, 0}, floor, {2, 1, 2}, root); // top at 1
    step.GetTransform().SetRotation(glm::angleAxis(0.3f, kUp));
    AddBox({-4, 1, 0}, wall, {-1, 2, 3}, root); // mirrored: its winding must be turned back
    AddBox({4, 1, 0}, wall, {1, 2, 3}, root);
    AddBox({0, 1, 4}, wall, Vec3(1), root).SetLayer(4); // another layer: its own mesh or none
    AddBox({0, 1, 6}, glass, Vec3(1), root);
    AddBox({0, 1, 8}, floor, Vec3(1), root);
    SceneObject& mover = AddBox({2, 1, 8}, floor, Vec3(1), root);
    mover.SetName("Mover");

    // Each part's triangles in the world, with its outward normals.
    struct Triangle {
        Vec3 A, B, C, Normal;
    };
    auto worldTriangles = [](const Mesh& mesh, const Mat4& m, std::vector<Triangle>& out) {
        const auto& v = mesh.Vertices();
        const auto& i = mesh.Indices();
        for (size_t k = 0; k + 2 < i.size(); k += 3)
            out.push_back({Vec3(m * Vec4(v[i[k]].Position, 1)), Vec3(m * Vec4(v[i[k + 1]].Position, 1)),
                           Vec3(m * Vec4(v[i[k + 2]].Position, 1)), v[i[k]].Normal});
    };
    std::map<const Material*, std::vector<Triangle>> expected;
    for (Transform* child : root->Children()) {
        auto* r = child->Object().GetComponent<MeshRenderer>();
        if (child->Object().Layer() == 0 && r->GetMaterial() != glass && child->Object().Name() != "Mover")
            worldTriangles(*r->GetMesh(), child->LocalToWorld(), expected[r->GetMaterial().get()]);
    }

    auto isStatic = [](const MeshRenderer& r) { return r.Object().Name() != "Mover"; };
    const MergeCounts counts = MergeStaticMeshes(level, isStatic);
    EXPECT_EQ(counts.Meshes, 2u); // floor and wall on layer 0; the lone layer-4 wall stays itself
    EXPECT_EQ(counts.Parts, 5u);
    EXPECT_EQ(MergeStaticMeshes(level, isStatic).Meshes, 0u) << "merging twice adds nothing";
    floor->SetColor(Material::MainColorId(), Color(0.2f, 0.4f, 0.6f, 1.0f)); // a colour scheme's change
    _rt.Step();

    // Floor, wall, the layer-4 wall, the mover and the glass: one draw each, one instance each.
    ASSERT_EQ(_backend->Meshes.size(), 5u);
    for (const auto& d : _backend->Meshes)
        EXPECT_EQ(d.Count, 1u);
    EXPECT_EQ(_renderer->Stats().MeshInstances, 5u);
    std::vector<MeshRenderer*> renderers;
    level.GetComponentsInChildren<MeshRenderer>(renderers);
    for (const MeshRenderer* r : renderers) {
        if (r->GetMesh()->Name().rfind("Merged", 0) != 0) continue;
        const Material* material = r->GetMaterial().get();
        EXPECT_TRUE(material == floor.get() || material == wall.get()) << "the parts' own material object";
        std::vector<Triangle> got;
        worldTriangles(*r->GetMesh(), r->GetTransform().LocalToWorld(), got);
        const auto& want = expected[material];
        ASSERT_EQ(got.size(), want.size()) << r->GetMesh()->Name();
        for (size_t k = 0; k < got.size(); ++k) {
            auto near = [](const Vec3& a, const Vec3& b) { return glm::distance(a, b) < 1e-4f; };
            // The same corners; a mirrored part's come with two of them swapped.
            EXPECT_TRUE(near(got[k].A, want[k].A) &&
                        ((near(got[k].B, want[k].B) && near(got[k].C, want[k].C)) ||
                         (near(got[k].B, want[k].C) && near(got[k].C, want[k].B))))
                << "triangle " << k;
            const Vec3 face = glm::cross(got[k].B - got[k].A, got[k].C - got[k].A);
            EXPECT_GT(glm::dot(face, got[k].Normal), 0.0f) << "triangle " << k << " faces outwards";
        }
    }

    // Blob shadows still find each part's own top, not the merged mesh's bounds.
    SceneObject& walker = _rt.Create("Walker");
    walker.AddComponent<BlobShadow>();
    walker.GetTransform().SetPosition({3, 1, 0}); // on the step, below the merged floor's top
    _rt.Step();
    const auto quad = _backend->VerticesOf(ShaderKind::BlobShadow);
    ASSERT_EQ(quad.size(), 6u);
    for (const auto& v : quad)
        EXPECT_NEAR(v.Position.y, 1.02f, 1e-4f);
}

TEST_F(RendererTest, SpritesAndTrailsBuildCameraFacingGeometry) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    SceneObject& s = _rt.Create("Marker");
    s.GetTransform().SetPosition({1, 2, 0});
    auto& sprite = s.AddComponent<SpriteRenderer>();
    sprite.Size = {2, 1};
    sprite.SetColor({1, 1, 1, 0.5f});

    SceneObject& mover = _rt.Create("Mover");
    auto& trail = mover.AddComponent<TrailRenderer>();
    trail.Time = 1.0f;
    trail.MinVertexDistance = 0.0f;
    for (int i = 0; i < 10; ++i) {
        mover.GetTransform().SetPosition({float(i) * 0.2f, 0, 0});
        _rt.Step();
    }
    auto quad = _backend->VerticesOf(ShaderKind::Sprite);
    ASSERT_EQ(quad.size(), 6u);
    for (const auto& v : quad) {
        EXPECT_NEAR(std::abs(v.Position.x - 1.0f), 1.0f, 1e-4f); // faces the camera: spans X and Y
        EXPECT_NEAR(std::abs(v.Position.y - 2.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(v.Position.z, 0.0f, 1e-4f);
        EXPECT_EQ(v.Rgba >> 24, 128u);
    }
    EXPECT_EQ(trail.PointCount(), 10u);
    auto ribbon = _backend->VerticesOf(ShaderKind::Trail);
    EXPECT_EQ(ribbon.size(), 6u * 10u); // ten segments: nine between points, one to the head
    for (const auto& v : ribbon)
        EXPECT_NEAR(v.Position.z, 0.0f, 1e-4f); // spread across Y, facing the camera

    trail.Emitting = false;
    _rt.StepSeconds(1.1);
    EXPECT_EQ(trail.PointCount(), 0u); // faded where it was
    EXPECT_TRUE(_backend->VerticesOf(ShaderKind::Trail).empty());
}

} // namespace
