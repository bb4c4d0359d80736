#include "game/demos/CharacterDemo.h"

#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidClips.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorControllerAsset.h"
#include "platform/animation/Ragdoll.h"
#include "platform/animation/Rig.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/core/Log.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

#include <cmath>

namespace Ketch::Demos {

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Characters;

namespace {

constexpr Color kGround{0.93f, 0.89f, 0.82f, 1.0f};
constexpr Color kGroundAlt{0.88f, 0.84f, 0.77f, 1.0f};
constexpr Color kWall{0.45f, 0.50f, 0.70f, 1.0f};

// One step of the show: a state, for how long, and how fast the character moves meanwhile.
struct Beat {
    const char* State;
    float Seconds;
    float Speed = 0.0f; // m/s along the character's forward
    bool Hop = false;   // the shot-jump pose in the air
};

constexpr Beat kShow[] = {
    {"Idle", 0.6f},
    {"Run", 2.4f, HumanoidClips::kStandardRunSpeed},
    {"RunAim", 1.2f, HumanoidClips::kStandardRunSpeed},
    {"HitRun", 0.45f, HumanoidClips::kStandardRunSpeed},
    {"Run", 0.6f, HumanoidClips::kStandardRunSpeed},
    {"Idle", 0.8f},
    {"HitIdle", 0.6f},
    {"Dance1", 2.4f},
    {"Dance2", 2.4f},
    {"Dance3", 2.4f},
    {"ShotJump", 1.2f, 2.0f, true},
    {"Disappointed", 2.4f},
    {"Idle", 0.8f},
};

// Walks the player through the show, then throws it as a ragdoll; the camera keeps it in view.
class Show final : public Behaviour {
public:
    HumanoidCharacter Player;
    Ref<SceneObject> CameraObject;
    Vec3 CameraOffset{2.6f, 2.0f, 4.6f};

    void OnTick() override {
        const float dt = GameTime().DeltaTime();
        _time += dt;
        Transform& root = Player.Root->GetTransform();
        if (_beat < std::size(kShow)) {
            const Beat& beat = kShow[_beat];
            if (!_started) {
                Player.Anim->CrossFadeInFixedTime(beat.State, _beat == 0 ? 0.0f : 0.2f);
                Player.Anim->SetFloat(_speedId, 1.0f);
                Player.AimRig->Weight = std::string_view(beat.State) == "RunAim" ? 1.0f : 0.0f;
                _started = true;
                _beatTime = 0.0f;
            }
            _beatTime += dt;
            root.Translate(root.Forward() * (beat.Speed * dt));
            Vec3 p = root.Position();
            float hop = beat.Hop ? 4.0f * _beatTime * (beat.Seconds - _beatTime) / beat.Seconds : 0.0f;
            root.SetPosition({p.x, std::max(0.0f, hop), p.z});
            if (_beatTime >= beat.Seconds) {
                ++_beat;
                _started = false;
            }
        } else if (!_thrown) {
            // The killing shot, from a metre in front of the chest.
            _thrown = true;
            Player.Ragdoll->SetRagdollActive(true);
            Vec3 chest = Player.Bone(HumanoidSkeleton::kChest)->Position();
            Player.Ragdoll->AddExplosionForce(15.0f, chest + root.Forward(), 5.0f, 0.4f);
        }
        Follow(dt);
    }

private:
    void Follow(float dt) {
        SceneObject* camera = CameraObject.Get();
        if (!camera) return;
        Vec3 focus = Player.Bone(HumanoidSkeleton::kHips)->Position() + Vec3(0.0f, 0.25f, 0.0f);
        focus.y = std::max(focus.y, 0.6f);
        Transform& t = camera->GetTransform();
        Vec3 goal = focus + CameraOffset;
        if (!_placed) {
            _smoothedFocus = focus;
            t.SetPosition(goal);
            _placed = true;
        }
        t.SetPosition(Math::SmoothDamp(t.Position(), goal, _velocity, 0.08f, dt));
        _smoothedFocus = Math::SmoothDamp(_smoothedFocus, focus, _focusVelocity, 0.06f, dt);
        t.LookAt(_smoothedFocus);
    }

    const int _speedId = Animator::StringToHash("speed");
    size_t _beat = 0;
    bool _started = false;
    bool _thrown = false;
    bool _placed = false;
    float _time = 0.0f, _beatTime = 0.0f;
    Vec3 _velocity{0.0f}, _focusVelocity{0.0f}, _smoothedFocus{0.0f};
};

SceneObject& Slab(Engine& e, const char* name, const Vec3& centre, const Vec3& size,
                  const std::shared_ptr<Render::Material>& material, int layer) {
    SceneObject& o = e.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(centre);
    o.GetTransform().SetLocalScale(size);
    o.AddComponent<Render::MeshRenderer>(Render::Mesh::Shared(Render::Primitive::Box), material);
    o.AddComponent<Physics::BoxCollider>().SetSize(Vec3(1.0f));
    return o;
}

struct Controllers {
    std::shared_ptr<const AnimatorController> Player, Enemy;
};

Controllers LoadControllers(Engine& e) {
    Controllers c;
    if (auto* content = e.Service<Assets::ContentLibrary>()) {
        auto load = [&](const char* path) -> std::shared_ptr<const AnimatorController> {
            auto asset = content->LoadConfig<AnimatorControllerAsset>(path);
            return asset ? asset->Controller() : nullptr;
        };
        c.Player = load("characters/player_animator.json");
        c.Enemy = load("characters/enemy_animator.json");
        if (c.Player && c.Enemy) return c;
        Log::Warning("CharacterDemo: the animators in the content do not load; using the clips made in code");
    }
    ClipLibrary clips = HumanoidClips::MakeLibrary();
    return {HumanoidClips::PlayerController(clips), HumanoidClips::EnemyController(clips)};
}

} // namespace

bool BuildCharacterDemo(Engine& e) {
    using namespace Render;
    auto& physics = Physics::PhysicsWorld::Of(e);
    if (auto* content = e.Service<Assets::ContentLibrary>()) {
        std::error_code ec;
        auto settings = content->Root() / "project" / "physics.json";
        if (std::filesystem::is_regular_file(settings, ec)) physics.LoadSettings(settings.string());
    }
    const int groundLayer = std::max(0, physics.NameToLayer("Ground"));
    const Controllers controllers = LoadControllers(e);
    if (!controllers.Player || !controllers.Enemy) return false;

    // The default gradient sky; fog that fades the far end of the track into it.
    if (Renderer* renderer = Renderer::Of(e)) {
        renderer->Settings().Fog = true;
        renderer->Settings().FogStart = 16.0f;
        renderer->Settings().FogEnd = 70.0f;
    }
    SceneObject& sun = e.CreateObject("Sun");
    sun.GetTransform().LookAt(glm::normalize(Vec3(0.4f, -0.8f, -0.45f)));
    sun.AddComponent<Light>().Intensity = 0.65f;

    auto ground = Material::Create(Shader::Lit(), "Ground", kGround);
    ground->SetFloat("_Specular", 0.05f);
    auto groundAlt = Material::Create(Shader::Lit(), "GroundAlt", kGroundAlt);
    groundAlt->SetFloat("_Specular", 0.05f);
    auto wall = Material::Create(Shader::Lit(), "Wall", kWall);
    for (int i = 0; i < 10; ++i) // slabs in two tones show the run's speed
        Slab(e, "Floor", {0.0f, -0.25f, -6.0f + 4.0f * float(i)}, {10.0f, 0.5f, 4.0f},
             i % 2 ? groundAlt : ground, groundLayer);
    for (float x : {-5.5f, 5.5f})
        Slab(e, "Wall", {x, 0.3f, 12.0f}, {1.0f, 0.6f, 40.0f}, wall, groundLayer);

    DressFunction dress = HumanoidBuilder::MeshDress();
    HumanoidOptions enemyOptions;
    enemyOptions.Name = "Enemy";
    enemyOptions.Colors = HumanoidColors::Enemy();
    enemyOptions.Controller = controllers.Enemy;
    enemyOptions.Dress = dress;
    // Behind the start, so the camera (ahead of the player, looking back) shows them too.
    const Vec3 enemyPlaces[] = {{-2.4f, 0.0f, -2.5f}, {2.6f, 0.0f, -5.0f}};
    for (int i = 0; i < 2; ++i) {
        HumanoidCharacter enemy = HumanoidBuilder::Build(e, enemyOptions);
        enemy.Root->GetTransform().SetPositionAndRotation(
            enemyPlaces[i], glm::angleAxis(glm::radians(i ? -20.0f : 30.0f), kUp));
        enemy.Anim->Play(i ? "_idle_inCombat" : "_idle_notInCombat", 0, 0.3f * float(i));
        enemy.HeadAimRig->Weight = 1.0f;
    }

    HumanoidOptions playerOptions;
    playerOptions.Name = "Player";
    playerOptions.Controller = controllers.Player;
    playerOptions.Dress = dress;
    HumanoidCharacter player = HumanoidBuilder::Build(e, playerOptions);

    SceneObject& cameraObject = e.CreateObject("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.FieldOfView = 50.0f;
    camera.FarClip = 150.0f;

    auto& show = e.CreateObject("Show").AddComponent<Show>();
    show.Player = player;
    show.CameraObject = Ref<SceneObject>(cameraObject);
    return true;
}

void RegisterCharacterDemo(Engine& engine) {
    engine.RegisterScene(kCharacterDemoScene, [](Engine& e, Scene&) { return BuildCharacterDemo(e); });
}

} // namespace Ketch::Demos
