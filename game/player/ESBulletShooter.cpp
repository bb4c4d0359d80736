#include "game/player/ESBulletShooter.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/MPool.h"
#include "game/player/CBullet.h"
#include "platform/core/Engine.h"
#include "platform/math/MathFunctions.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CBullet;
using Components::CBulletHitTarget;
using Components::CBulletShooter;
using Components::CTarget;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;

namespace {
constexpr size_t kFlashRoom = 16;
} // namespace
using Loomwork::Core::ManagersCore::Managers;

Tasks::Task<> ESBulletShooter::OnSystemEnable() {
    _flashes.reserve(kFlashRoom); // muzzle flashes alive at once; the first shots then add none
    _mPool = co_await Managers::ResolveAsync<Loomwork::Modules::Pool::MPool>();
}

void ESBulletShooter::OnEntityRegistered(Entity& entity) {
    auto* shooter = entity.EComponent<CBulletShooter>();
    auto* targeting = entity.EComponent<CTargeting>();
    if (!shooter || !targeting) return;
    if (_shooters.size() <= entity.Id()) _shooters.resize(entity.Id() + 1);
    _shooters[entity.Id()] = Shooter{};
    _shooters[entity.Id()].Registered = true;
    Ref<Entity> e(entity);
    AddToEntityDisposable(entity, targeting->CurrentTarget.Subscribe([this, e](const Ref<CTarget>& target) {
        if (Entity* en = e.Get()) OnTarget(*en, target ? &target->Object() : nullptr);
    }));
    Ref<CBulletShooter> s(shooter);
    AddToEntityDisposable(entity, shooter->ShootFastBulletToPoint.Subscribe([this, e, s](const Vec3& point) {
        Entity* en = e.Get();
        CBulletShooter* sh = s.Get();
        if (!en || !sh) return;
        if (SceneObject* muzzle = NextMuzzle(*sh)) Shot(*en, muzzle->GetTransform(), point, true);
    }));
}

void ESBulletShooter::OnEntityUnregistered(Entity& entity) {
    if (entity.Id() < _shooters.size()) _shooters[entity.Id()] = Shooter{};
}

void ESBulletShooter::OnTarget(Entity& entity, SceneObject* target) {
    if (entity.Id() >= _shooters.size()) return;
    Shooter& s = _shooters[entity.Id()];
    if (!s.Registered) return;
    // A new value stops shooting at the previous target and cancels a pending first shot.
    s.Target.Reset();
    s.Pending.Reset();
    if (!target) {
        s.HadTarget = false;
        return;
    }
    if (s.HadTarget) {
        StartShooting(entity, s, *target);
        return;
    }
    auto* shooter = entity.EComponent<CBulletShooter>();
    s.Pending = Ref<SceneObject>(target);
    s.FirstShotLeft = shooter ? shooter->FirstShotDelay : 0.0f;
    s.HadTarget = true;
    if (s.FirstShotLeft <= 0.0f) {
        s.Pending.Reset();
        StartShooting(entity, s, *target);
    }
}

void ESBulletShooter::StartShooting(Entity& entity, Shooter& s, SceneObject& target) {
    s.Target = Ref<SceneObject>(&target);
    s.Ready = false;
    if (auto* shooter = entity.EComponent<CBulletShooter>()) CheckCadence(entity, *shooter, s);
}

void ESBulletShooter::CheckCadence(Entity& entity, CBulletShooter& shooter, Shooter& s) {
    // Only a change of "cooldown <= 0" to true fires, as a distinct-until-changed watch would.
    const bool ready = shooter.CurrentShootCooldown.Value() <= 0.0f;
    if (ready == s.Ready) return;
    s.Ready = ready;
    if (!ready) return;
    if (SceneObject* target = s.Target.Get()) AutomaticShot(entity, shooter, *target);
    s.Ready = shooter.CurrentShootCooldown.Value() <= 0.0f;
}

void ESBulletShooter::AutomaticShot(Entity& entity, CBulletShooter& shooter, SceneObject& target) {
    shooter.CurrentShootCooldown.SetValue(shooter.ShootInterval);
    if (!shooter.CanShoot) return;
    if (SceneObject* muzzle = NextMuzzle(shooter))
        Shot(entity, muzzle->GetTransform(), target.GetTransform());
}

SceneObject* ESBulletShooter::NextMuzzle(CBulletShooter& shooter) {
    if (shooter.OneGunInTwoHands) {
        shooter.RightHandShot.OnNext();
        return shooter.RightHandBulletSource.Get();
    }
    const bool right = shooter.RightHandQue;
    shooter.RightHandQue = !right;
    (right ? shooter.RightHandShot : shooter.LeftHandShot).OnNext();
    return (right ? shooter.RightHandBulletSource : shooter.LeftHandBulletSource).Get();
}

void ESBulletShooter::OnSystemUpdate() {
    const float dt = Engine::Current().GetTime().DeltaTime();
    for (Entity* entity : AffectedEntities()) {
        if (entity->Id() >= _shooters.size()) continue;
        Shooter& s = _shooters[entity->Id()];
        auto* shooter = entity->EComponent<CBulletShooter>();
        if (!s.Registered || !shooter) continue;
        const float cooldown = shooter->CurrentShootCooldown.Value();
        if (cooldown > 0.0f) shooter->CurrentShootCooldown.SetValue(cooldown - dt);
        if (SceneObject* pending = s.Pending.Get()) {
            s.FirstShotLeft -= dt;
            if (s.FirstShotLeft <= 0.0f) {
                s.Pending.Reset();
                StartShooting(*entity, s, *pending);
                continue;
            }
        }
        if (s.Target) CheckCadence(*entity, *shooter, s);
    }
}

void ESBulletShooter::OnSystemLateUpdate() {
    // Flashes ride on their muzzles until they go back to the pool.
    for (size_t i = 0; i < _flashes.size();) {
        SceneObject* fx = _flashes[i].Fx.Get();
        SceneObject* muzzle = _flashes[i].Muzzle.Get();
        if (!fx || !muzzle || !fx->ActiveInHierarchy()) {
            _flashes[i] = _flashes.back();
            _flashes.pop_back();
            continue;
        }
        const Transform& m = muzzle->GetTransform();
        fx->GetTransform().SetPositionAndRotation(m.Position(), m.Rotation());
        ++i;
    }
}

void ESBulletShooter::Shot(Entity& entity, Transform& source, Transform& target) {
    const Vec3 s = source.Position();
    const Vec3 t = target.Position();
    Shot(entity, source, Vec3(t.x, s.y, t.z), false);
}

void ESBulletShooter::Shot(Entity& entity, Transform& source, const Vec3& targetPoint, bool fastBullet) {
    auto* shooter = entity.EComponent<CBulletShooter>();
    if (!shooter || !_mPool) return;
    const Vec3 spawn = source.Position();
    if (shooter->MuzzleFxTemplate) {
        Transform& fx = _mPool->Spawn(*shooter->MuzzleFxTemplate, spawn, source.Rotation());
        _flashes.push_back({Ref<SceneObject>(fx.Object()), Ref<SceneObject>(source.Object())});
    }
    const auto& bulletTemplate =
        fastBullet && shooter->FastBulletTemplate ? shooter->FastBulletTemplate : shooter->BulletTemplate;
    if (!bulletTemplate) return;
    Vec3 direction = targetPoint - spawn;
    const float length = glm::length(direction);
    direction = length > Math::kEpsilon ? direction / length : source.Forward();
    Transform& spawned = _mPool->Spawn(*bulletTemplate, spawn, Math::LookRotation(direction, kUp));
    auto* bullet = spawned.Object().GetComponent<CBullet>();
    if (!bullet) {
        LogError("bullet template '" + bulletTemplate.Path() + "' has no CBullet");
        return;
    }
    bullet->SourceCTarget = Ref<CBulletHitTarget>(entity.EComponent<CBulletHitTarget>());
    bullet->Direction = direction;
    bullet->Velocity = fastBullet ? shooter->FastBulletsVelocity : shooter->BulletsVelocity;
    bullet->DespawnTime = fastBullet ? shooter->FastBulletsDespawnTime : shooter->BulletsDespawnTime;
    bullet->Damage = fastBullet ? shooter->FastBulletsDamage : shooter->BulletsDamage;
    bullet->Launched.SetValueAndForceNotify(true);
}

} // namespace Ketch::Systems
