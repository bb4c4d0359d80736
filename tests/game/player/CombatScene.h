#pragma once
// The combat systems, a pool and the real bullet templates in a headless runtime; characters are
// plain objects made here (capsule, kinematic body and the components a case needs).

#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/MPool.h"
#include "game/player/CBullet.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CTarget.h"
#include "game/player/ESBulletShooter.h"
#include "game/player/ESBullets.h"
#include "game/player/ESHealth.h"
#include "game/player/ESTargeting.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/pool/ObjectPool.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <memory>

namespace Loomwork::Modules::Pool {
struct MPoolSettings {
    static void SetPool(MPool& m, Platform::Pool::ObjectPool& pool) { m._pool = Platform::Ref(&pool); }
};
} // namespace Loomwork::Modules::Pool

namespace Ketch::Testing {

struct CombatScene {
    Platform::Testing::TestRuntime rt;
    GameContent content{rt.GetEngine()};
    Platform::Physics::PhysicsWorld& physics = Platform::Physics::PhysicsWorld::Of(rt.GetEngine());

    CombatScene() {
        using namespace Platform;
        Engine::BuildScope scope(rt.GetEngine());
        SceneObject& systems = rt.Create("Systems");
        systems.AddComponent<Systems::ESTargeting>();
        systems.AddComponent<Systems::ESBulletShooter>();
        systems.AddComponent<Systems::ESBullets>();
        systems.AddComponent<Systems::ESBulletsHit>();
        systems.AddComponent<Systems::ESHealth>();
        systems.AddComponent<Systems::ESHealthBar>();
        systems.AddComponent<Systems::ESDeath>();
        systems.AddComponent<Systems::ESRagdoll>();
        SceneObject& pool = rt.Create("Pool");
        auto& objectPool = pool.AddComponent<Pool::ObjectPool>();
        Loomwork::Modules::Pool::MPoolSettings::SetPool(pool.AddComponent<Loomwork::Modules::Pool::MPool>(),
                                                        objectPool);
    }
    void Ready() { rt.Step(4); }

    int Layer(const char* name) const { return physics.NameToLayer(name); }
    Platform::Assets::TemplateRef<> Template(const char* path) {
        return {path, content.Library.LoadTemplate(path)};
    }

    /// A standing character: capsule (1.8 m) and kinematic body, on the "Enemy" layer.
    Platform::SceneObject& Character(const char* name, const Platform::Vec3& position) {
        using namespace Platform;
        SceneObject& o = rt.Create(name);
        o.SetLayer(Layer("Enemy"));
        o.GetTransform().SetPosition(position);
        auto& capsule = o.AddComponent<Physics::CapsuleCollider>();
        capsule.SetHeight(1.8f);
        capsule.SetRadius(0.35f);
        capsule.SetCenter({0, 0.9f, 0});
        o.AddComponent<Physics::RigidBody>().SetKinematic(true);
        return o;
    }
    /// A character that can be targeted (group) and hit, with health.
    Platform::SceneObject& Target(const char* name, const Platform::Vec3& position, int group = 1) {
        Platform::SceneObject& o = Character(name, position);
        o.AddComponent<Components::CTarget>().GroupIndex = group;
        o.AddComponent<Components::CBulletHitTarget>();
        o.AddComponent<Components::CHealth>();
        return o;
    }
    /// An armed character facing +X with muzzles at hand height (left first at z +0.3).
    Components::CBulletShooter& Shooter(const char* name, const Platform::Vec3& position, float range = 20.0f) {
        using namespace Platform;
        SceneObject& o = Character(name, position);
        auto& targeting = o.AddComponent<Components::CTargeting>();
        targeting.TargetGroupsIndexes = {1};
        targeting.ShootingRange = range;
        SceneObject& left = rt.Create("LeftMuzzle", &o.GetTransform());
        left.GetTransform().SetLocalPose({0.5f, 1.2f, 0.3f}, glm::angleAxis(glm::radians(90.0f), kUp));
        SceneObject& right = rt.Create("RightMuzzle", &o.GetTransform());
        right.GetTransform().SetLocalPose({0.5f, 1.2f, -0.3f}, glm::angleAxis(glm::radians(90.0f), kUp));
        auto& shooter = o.AddComponent<Components::CBulletShooter>();
        shooter.LeftHandBulletSource = Ref<SceneObject>(&left);
        shooter.RightHandBulletSource = Ref<SceneObject>(&right);
        return shooter;
    }
    Platform::SceneObject& Wall(const Platform::Vec3& position, const Platform::Vec3& size, const char* layer = "Obstacle") {
        Platform::SceneObject& o = rt.Create("Wall");
        o.SetLayer(Layer(layer));
        o.GetTransform().SetPosition(position);
        o.AddComponent<Platform::Physics::BoxCollider>().SetSize(size);
        return o;
    }
};

} // namespace Ketch::Testing
