#include "game/demos/RenderDemo.h"

#include "platform/core/SceneObject.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

#include <cmath>

namespace Ketch::Demos {

using namespace Platform;
using namespace Platform::Render;

namespace {
// The palette: a light ground, darker walls, the player blue, enemies red, money gold.
constexpr Color kGround{0.93f, 0.89f, 0.82f, 1.0f};
constexpr Color kGroundAlt{0.88f, 0.84f, 0.77f, 1.0f};
constexpr Color kWall{0.45f, 0.50f, 0.70f, 1.0f};
constexpr Color kCrate{0.98f, 0.62f, 0.35f, 1.0f};
constexpr Color kPlayer{0.15f, 0.47f, 0.98f, 1.0f};
constexpr Color kEnemy{0.94f, 0.28f, 0.30f, 1.0f};
constexpr Color kGold{1.0f, 0.78f, 0.18f, 1.0f};
constexpr Color kGun{0.20f, 0.22f, 0.28f, 1.0f};
constexpr Color kSkyTop{0.30f, 0.58f, 0.96f, 1.0f};
constexpr Color kHorizon{0.84f, 0.92f, 0.99f, 1.0f};

// Moves its object on a horizontal circle.
class Orbit final : public Behaviour {
public:
    Vec3 Center{0.0f};
    float Radius = 2.0f;
    float Speed = 2.0f; // radians per second
    void OnTick() override {
        float a = float(Object().GetEngine().GetTime().TotalTime()) * Speed;
        GetTransform().SetPosition(Center + Vec3(std::cos(a) * Radius, 0.0f, std::sin(a) * Radius));
    }
};

// Turns about Y and bobs, like a pickup waiting to be taken.
class Hover final : public Behaviour {
public:
    float BaseY = 1.0f;
    float Phase = 0.0f;
    void OnTick() override {
        float t = float(Object().GetEngine().GetTime().TotalTime());
        Transform& tr = GetTransform();
        Vec3 p = tr.LocalPosition();
        tr.SetLocalPosition({p.x, BaseY + 0.15f * std::sin(2.0f * t + Phase), p.z});
        tr.SetLocalRotation(glm::angleAxis(1.8f * t + Phase, kUp) *
                            glm::angleAxis(glm::radians(90.0f), kRight));
    }
};

SceneObject& Box(Engine& e, const char* name, const Vec3& center, const Vec3& size,
                 const std::shared_ptr<Material>& material, Transform* parent = nullptr) {
    SceneObject& o = e.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(center);
    o.GetTransform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Box), material);
    return o;
}

SceneObject& Character(Engine& e, const char* name, const Vec3& feet, const std::shared_ptr<Material>& body,
                       const std::shared_ptr<Material>& gun) {
    SceneObject& root = e.CreateObject(name);
    root.GetTransform().SetPosition(feet);
    Transform* t = &root.GetTransform();
    SceneObject& capsule = e.CreateObject("Body", t);
    capsule.GetTransform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    capsule.GetTransform().SetLocalScale(Vec3(0.9f));
    capsule.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Capsule), body);
    for (float side : {-1.0f, 1.0f})
        Box(e, "Gun", {0.52f * side, 1.0f, 0.35f}, {0.14f, 0.16f, 0.6f}, gun, t);
    auto& shadow = root.AddComponent<BlobShadow>();
    shadow.Radius = 0.85f;
    shadow.Opacity = 0.55f;
    return root;
}
} // namespace

bool BuildRenderDemo(Engine& e) {
    auto ground = Material::Create(Shader::Lit(), "Ground", kGround);
    ground->SetFloat("_Specular", 0.05f);
    auto wall = Material::Create(Shader::Lit(), "Wall", kWall);
    auto crate = Material::Create(Shader::Lit(), "Crate", kCrate);
    auto player = Material::Create(Shader::Lit(), "Player", kPlayer);
    player->SetFloat("_Specular", 0.35f);
    auto enemy = Material::Create(Shader::Lit(), "Enemy", kEnemy);
    enemy->SetFloat("_Specular", 0.3f);
    auto gold = Material::Create(Shader::Lit(), "Gold", kGold);
    gold->SetColor("_EmissionColor", {0.18f, 0.12f, 0.0f, 1.0f});
    gold->SetFloat("_Specular", 0.6f);
    auto gun = Material::Create(Shader::Lit(), "Gun", kGun);
    auto orb = Material::Create(Shader::Unlit(), "Orb", {0.75f, 0.95f, 1.0f, 1.0f});

    if (Renderer* renderer = Renderer::Of(e)) {
        RenderSettings& s = renderer->Settings();
        s.Fog = true;
        s.Falloff = FogMode::Linear;
        s.FogColor = kHorizon;
        s.FogStart = 14.0f;
        s.FogEnd = 75.0f;
        s.Skybox = Material::Create(Shader::SkyGradient(), "Sky");
        s.Skybox->SetColor("_TopColor", kSkyTop);
        s.Skybox->SetColor("_HorizonColor", kHorizon);
        s.Skybox->SetColor("_BottomColor", kHorizon);
        s.Skybox->SetFloat("_Exponent", 0.5f);
    }

    SceneObject& sun = e.CreateObject("Sun");
    sun.GetTransform().LookAt(glm::normalize(Vec3(0.45f, -0.8f, 0.5f)));
    auto& light = sun.AddComponent<Light>();
    light.LightColor = {1.0f, 0.96f, 0.90f, 1.0f};
    light.Intensity = 0.6f;
    light.AmbientColor = {0.50f, 0.50f, 0.56f, 1.0f};

    // The track: a long light floor between low dark walls, with a finish gate at the end.
    auto groundAlt = Material::Create(Shader::Lit(), "GroundAlt", kGroundAlt);
    groundAlt->SetFloat("_Specular", 0.05f);
    for (int i = 0; i < 22; ++i) // slabs in two tones show speed and distance
        Box(e, "Floor", {0.0f, -0.25f, -12.0f + 5.0f * float(i)}, {14.0f, 0.5f, 5.0f},
            i % 2 ? groundAlt : ground);
    for (int i = 0; i < 9; ++i) {
        float z = -6.0f + float(i) * 10.0f;
        Box(e, "WallLeft", {-7.5f, 0.6f, z}, {1.0f, 1.2f, 8.5f}, wall);
        Box(e, "WallRight", {7.5f, 0.6f, z}, {1.0f, 1.2f, 8.5f}, wall);
    }
    Box(e, "NearCrate", {-3.2f, 0.75f, 5.0f}, Vec3(1.5f), crate);
    Box(e, "Crate", {-2.4f, 0.5f, 6.9f}, Vec3(1.0f), crate);
    Box(e, "Platform", {3.6f, 0.4f, 16.0f}, {3.0f, 0.8f, 4.0f}, wall);
    Box(e, "Crate", {3.2f, 1.3f, 15.2f}, Vec3(1.0f), crate);
    Box(e, "Crate", {-3.0f, 0.75f, 24.0f}, Vec3(1.5f), crate);
    Box(e, "FarCrate", {2.6f, 0.75f, 38.0f}, Vec3(1.5f), crate);
    Box(e, "Crate", {-2.0f, 0.75f, 47.0f}, Vec3(1.5f), crate);
    Box(e, "GatePostLeft", {-3.0f, 2.0f, 58.0f}, {0.6f, 4.0f, 0.6f}, gold);
    Box(e, "GatePostRight", {3.0f, 2.0f, 58.0f}, {0.6f, 4.0f, 0.6f}, gold);
    Box(e, "GateTop", {0.0f, 4.2f, 58.0f}, {6.6f, 0.5f, 0.6f}, gold);

    SceneObject& hero = Character(e, "Player", {0.0f, 0.0f, 0.0f}, player, gun);
    for (Vec3 feet : {Vec3(2.6f, 0.0f, 10.0f), Vec3(-3.4f, 0.0f, 18.0f), Vec3(3.6f, 0.8f, 17.0f)})
        Character(e, "Enemy", feet, enemy, gun)
            .GetTransform()
            .LookAt({0.0f, feet.y, 0.0f}); // facing the player

    // Money: spinning coins hovering over the path.
    for (int i = 0; i < 5; ++i) {
        SceneObject& coin = e.CreateObject("Coin");
        coin.GetTransform().SetPosition({-0.8f + 0.4f * float(i % 2) * 4.0f, 1.0f, 4.0f + 2.2f * float(i)});
        coin.GetTransform().SetLocalScale({0.55f, 0.08f, 0.55f});
        coin.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Cylinder), gold);
        auto& hover = coin.AddComponent<Hover>();
        hover.Phase = float(i) * 0.9f;
        auto& shadow = coin.AddComponent<BlobShadow>();
        shadow.Radius = 0.3f;
        shadow.Opacity = 0.3f;
    }

    // A looping fountain of gold with white sparkles as its child system.
    SceneObject& fountain = e.CreateObject("Fountain");
    fountain.GetTransform().SetPosition({3.8f, 0.05f, 6.0f});
    fountain.GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), kRight)); // emit upwards
    auto& spray = fountain.AddComponent<ParticleSystem>();
    spray.Duration = 2.0f;
    spray.StartLifetime = {1.1f, 1.5f};
    spray.StartSpeed = {6.0f, 7.5f};
    spray.StartSize = {0.22f, 0.4f};
    spray.StartColor = {kGold, Color(1.0f, 0.92f, 0.55f, 1.0f)};
    spray.EndColor = {1.0f, 1.0f, 1.0f, 0.0f};
    spray.EndSize = 0.4f;
    spray.GravityModifier = 1.0f;
    spray.RateOverTime = 70.0f;
    spray.Bursts = {{0.0f, 20, 1, 0.1f}};
    spray.ShapeAngle = 11.0f;
    spray.ShapeRadius = 0.2f;
    spray.Space = SimulationSpace::World;
    SceneObject& sparkles = e.CreateObject("Sparkles", &fountain.GetTransform());
    auto& sparkle = sparkles.AddComponent<ParticleSystem>();
    sparkle.Duration = 1.0f;
    sparkle.StartLifetime = {0.4f, 0.8f};
    sparkle.StartSpeed = {1.0f, 2.5f};
    sparkle.StartSize = {0.08f, 0.14f};
    sparkle.StartColor = Color(1.0f, 1.0f, 1.0f, 0.9f);
    sparkle.EndColor = {1.0f, 1.0f, 0.8f, 0.0f};
    sparkle.RateOverTime = 30.0f;
    sparkle.Shape = ParticleShape::Hemisphere;
    sparkle.ShapeRadius = 0.3f;
    sparkle.SetMaterial(Material::Create(Shader::ParticlesAdditive(), "Sparkle"));

    // An orb circling the character, leaving a trail.
    SceneObject& orbiter = e.CreateObject("Orbiter");
    orbiter.GetTransform().SetLocalScale(Vec3(0.28f));
    orbiter.AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Sphere), orb);
    auto& orbit = orbiter.AddComponent<Orbit>();
    orbit.Center = hero.GetTransform().Position() + Vec3(0.0f, 1.3f, 0.0f);
    orbit.Radius = 1.7f;
    orbit.Speed = 2.6f;
    auto& trail = orbiter.AddComponent<TrailRenderer>();
    trail.Time = 0.6f;
    trail.StartWidth = 0.3f;
    trail.EndWidth = 0.0f;
    trail.StartColor = {0.55f, 0.90f, 1.0f, 0.9f};
    trail.EndColor = {0.35f, 0.60f, 1.0f, 0.0f};
    trail.MinVertexDistance = 0.05f;
    orbiter.AddComponent<BlobShadow>().Radius = 0.25f;

    // Behind and above the character, looking down the track.
    SceneObject& cameraObject = e.CreateObject("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0f, 5.4f, -8.6f});
    cameraObject.GetTransform().LookAt({0.0f, 1.0f, 6.5f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.FieldOfView = 60.0f;
    camera.FarClip = 200.0f;
    camera.BackgroundColor = kHorizon;
    return true;
}

void RegisterRenderDemo(Engine& engine) {
    engine.RegisterScene(kRenderDemoScene, [](Engine& e, Scene&) { return BuildRenderDemo(e); });
}

} // namespace Ketch::Demos
