#pragma once
// The shot jump's systems over the game's UI and managers (GameUIScene), a camera manager on a main
// camera, a ground, and a character made here: a dynamic capsule body with the run, jump, targeting,
// shooting, health and indicator components. Targets are set by hand (no scan runs).

#include "framework/core/managers/Managers.h"
#include "game/app/MCamera.h"
#include "game/jump/CJumpActivation.h"
#include "game/jump/ESJumpActivation.h"
#include "game/jump/ESPlayerShotJump.h"
#include "game/jump/ESPlayerShotJumpInput.h"
#include "game/jump/ESPlayerShotJumpShooting.h"
#include "game/opponents/CEnemy.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "platform/core/Trace.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "tests/game/ui/GameUIScene.h"

namespace Ketch::AppManagers {
struct MCameraSettings {
    static void SetMainCamera(MCamera& m, Platform::Render::Camera& camera) {
        m._mainCamera = Platform::Ref(&camera);
    }
};
} // namespace Ketch::AppManagers

namespace Ketch::Systems {
struct ShotJumpSettings {
    static void Shooting(ESPlayerShotJumpShooting& s, std::string text, Platform::Physics::LayerMask head) {
        s._headshotText = std::move(text);
        s._headLMask = head;
    }
};
} // namespace Ketch::Systems

namespace Ketch::Testing {

struct JumpScene : UITest::GameUIScene {
    Platform::Physics::PhysicsWorld& physics = Platform::Physics::PhysicsWorld::Of(rt.GetEngine());
    Platform::Render::Camera* mainCamera = nullptr;
    Platform::SceneObject* player = nullptr;
    Components::CPlayerShotJump* jump = nullptr;
    Components::CPlayerMovement* movement = nullptr;
    Components::CTargeting* targeting = nullptr;
    Components::CBulletShooter* shooter = nullptr;
    Components::CHealth* health = nullptr;
    Components::CPlayerIndicators* indicators = nullptr;
    Platform::Physics::RigidBody* body = nullptr;
    Systems::ESPlayerShotJump* jumpSystem = nullptr;

    JumpScene() {
        using namespace Platform;
        Engine& engine = rt.GetEngine();
        SceneObject& ground = rt.Create("Ground");
        ground.SetLayer(Layer("Ground"));
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Physics::BoxCollider>().SetSize({200, 1, 200});
        {
            Engine::BuildScope scope(engine);
            // Behind the start, looking along +Z and a little down.
            SceneObject& cam = rt.Create("MainCamera");
            cam.GetTransform().SetPositionAndRotation({0, 3, -12},
                                                      glm::angleAxis(glm::radians(8.0f), kRight));
            mainCamera = &cam.AddComponent<Render::Camera>();
            auto& mCamera = rt.Create("MCamera").AddComponent<AppManagers::MCamera>();
            AppManagers::MCameraSettings::SetMainCamera(mCamera, *mainCamera);
            SceneObject& systems = rt.Create("JumpSystems");
            systems.AddComponent<Systems::ESJumpActivation>();
            jumpSystem = &systems.AddComponent<Systems::ESPlayerShotJump>();
            systems.AddComponent<Systems::ESPlayerShotJumpInput>();
            auto& shooting = systems.AddComponent<Systems::ESPlayerShotJumpShooting>();
            ShootingSettings(shooting);
        }
        rt.Step(5);
    }

    static void ShootingSettings(Systems::ESPlayerShotJumpShooting& s);

    int Layer(const char* name) const { return physics.NameToLayer(name); }
    Configs::CoreConfig& Core() {
        auto* config = Loomwork::Core::ManagersCore::Managers::Resolve<AppManagers::MConfig>();
        return const_cast<Configs::CoreConfig&>(*config->Core());
    }

    /// The character standing at `at`, facing +Z; registered after a frame.
    void MakePlayer(const Platform::Vec3& at = Platform::Vec3(0.0f)) {
        using namespace Platform;
        {
            Engine::BuildScope scope(rt.GetEngine());
            player = &rt.Create("Player");
            player->SetLayer(Layer("Player"));
            player->GetTransform().SetPosition(at);
            body = &player->AddComponent<Physics::RigidBody>();
            body->SetMass(70.0f);
            body->SetFrozenRotation(Physics::kRotationAll);
            auto& capsule = player->AddComponent<Physics::CapsuleCollider>();
            capsule.SetHeight(1.8f);
            capsule.SetRadius(0.35f);
            capsule.SetCenter({0, 0.9f, 0});
            player->AddComponent<Components::CPlayer>();
            movement = &player->AddComponent<Components::CPlayerMovement>();
            movement->RB = Ref<Physics::RigidBody>(body);
            targeting = &player->AddComponent<Components::CTargeting>();
            shooter = &player->AddComponent<Components::CBulletShooter>();
            health = &player->AddComponent<Components::CHealth>();
            indicators = &player->AddComponent<Components::CPlayerIndicators>();
            jump = &player->AddComponent<Components::CPlayerShotJump>();
            jump->ShotJumpHeight = 2.0f;
            jump->HitMask = physics.GetMask({"Default", "Ground", "Enemy", "Obstacle"});
        }
        // As a level load publishes it, once the character is whole.
        if (auto* world = Loomwork::Core::ManagersCore::Managers::Resolve<AppManagers::MWorld>())
            world->Player.SetValue(player->GetComponent<Components::CPlayer>());
        rt.Step(2);
    }
    /// The character sees `target` (null: nothing).
    void Sees(Platform::SceneObject* target) {
        auto* t = target ? target->GetComponent<Components::CTarget>() : nullptr;
        targeting->CurrentTarget.SetValue(Platform::Ref<Components::CTarget>(t));
    }
    /// An enemy standing at `at`: a body capsule on "Enemy" and a head sphere on "EnemyHead".
    Components::CEnemy& Enemy(const char* name, const Platform::Vec3& at) {
        using namespace Platform;
        Engine::BuildScope scope(rt.GetEngine());
        SceneObject& o = rt.Create(name);
        o.SetLayer(Layer("Enemy"));
        o.GetTransform().SetPosition(at);
        o.AddComponent<Physics::RigidBody>().SetKinematic(true);
        auto& capsule = o.AddComponent<Physics::CapsuleCollider>();
        capsule.SetHeight(1.8f);
        capsule.SetRadius(0.35f);
        capsule.SetCenter({0, 0.9f, 0});
        o.AddComponent<Components::CTarget>().GroupIndex = 1;
        SceneObject& head = rt.Create("Head", &o.GetTransform());
        head.SetLayer(Layer("EnemyHead"));
        head.GetTransform().SetLocalPosition({0, 1.62f, 0});
        auto& sphere = head.AddComponent<Physics::SphereCollider>();
        sphere.SetRadius(0.2f);
        sphere.SetTrigger(true);
        return o.AddComponent<Components::CEnemy>();
    }
    /// Screen pixels of a world point as the main camera sees it.
    Platform::Vec2 ScreenOf(const Platform::Vec3& world) {
        const Platform::Vec3 v = mainCamera->WorldToViewportPoint(world);
        return Platform::Vec2(v.x, v.y) * rt.GetEngine().GetInput().ScreenSize();
    }
    /// Orders a jump along `direction` and steps until the shooting stage begins (at most 3 s).
    bool JumpToStage(const Platform::Vec3& direction = {0, 0, 1}) {
        jump->ActivateShotJump.OnNext(direction);
        for (int i = 0; i < 180 && !jump->InShootingMode.Value(); ++i)
            rt.Step();
        return jump->InShootingMode.Value();
    }
    /// Steps until the character has landed (at most 10 s).
    void StepToLanding() {
        for (int i = 0; i < 600 && jump->InJump.Value(); ++i)
            rt.Step();
    }
};

inline void JumpScene::ShootingSettings(Systems::ESPlayerShotJumpShooting& s) {
    Systems::ShotJumpSettings::Shooting(s, "HEADSHOT!", Platform::Physics::MaskOf(8)); // "EnemyHead"
}

} // namespace Ketch::Testing
