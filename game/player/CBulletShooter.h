#pragma once
// The weapon of a character: fires pooled bullets at the current target of its CTargeting on a
// fixed cadence (ESBulletShooter), alternating hands unless it holds one gun in both, and fast
// bullets at exact points on order.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

namespace Ketch::Components {

class CBulletShooter : public Loomwork::Core::ECS::EntityComponent<CBulletShooter> {
public:
    float BulletsDamage = 0.0f;
    float BulletsVelocity = 0.0f;    // m/s
    float BulletsDespawnTime = 0.0f; // s of game time
    float FastBulletsDamage = 0.0f;
    float FastBulletsVelocity = 0.0f;    // m/s
    float FastBulletsDespawnTime = 0.0f; // s
    Platform::Assets::TemplateRef<> BulletTemplate;
    /// Unset: fast shots use BulletTemplate (with the fast values).
    Platform::Assets::TemplateRef<> FastBulletTemplate;
    Platform::Assets::TemplateRef<> MuzzleFxTemplate; // optional
    /// Every shot from the right muzzle (raising RightHandShot); otherwise the hands alternate.
    bool OneGunInTwoHands = false;
    /// Muzzles; their forward is the barrel's. Unset: the humanoid body's guns.
    Platform::Ref<Platform::SceneObject> RightHandBulletSource;
    Platform::Ref<Platform::SceneObject> LeftHandBulletSource;
    float ShootInterval = 0.0f;  // s between automatic shots
    float FirstShotDelay = 0.0f; // s from acquiring a target, after having none, to the first shot

    Platform::Rx::Subject<> RightHandShot;
    Platform::Rx::Subject<> LeftHandShot;
    /// Fires one fast bullet at a world point, whatever the cadence, CanShoot and targets.
    Platform::Rx::Subject<Platform::Vec3> ShootFastBulletToPoint;
    /// False: the cadence runs on but automatic shots fire nothing.
    bool CanShoot = true;
    /// Whose turn it is when hands alternate (true: right); flips after each such shot.
    bool RightHandQue = false;
    /// Seconds of game time until the next automatic shot may fire.
    Platform::Rx::ReactiveProperty<float> CurrentShootCooldown{0.0f};

    static void Describe(Platform::Assets::Fields<CBulletShooter>& f);

protected:
    void OnComponentCreation() override;
};

} // namespace Ketch::Components
