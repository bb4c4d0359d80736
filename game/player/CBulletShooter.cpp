#include "game/player/CBulletShooter.h"

#include "game/characters/HumanoidBuilder.h"
#include "game/player/CombatWiring.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Components {

using namespace Platform;

void CBulletShooter::OnComponentCreation() {
    CanShoot = true;
    if (RightHandBulletSource && LeftHandBulletSource) return;
    if (const auto* humanoid = HumanoidOf(Object())) {
        if (!RightHandBulletSource) RightHandBulletSource = Ref<SceneObject>(humanoid->RightMuzzle);
        if (!LeftHandBulletSource) LeftHandBulletSource = Ref<SceneObject>(humanoid->LeftMuzzle);
        // One gun held in both hands: the left one is not shown.
        if (OneGunInTwoHands && humanoid->LeftGun) humanoid->LeftGun->SetActive(false);
    }
}

void CBulletShooter::Describe(Assets::Fields<CBulletShooter>& f) {
    f.Field("BulletsDamage", &CBulletShooter::BulletsDamage)
        .Field("BulletsVelocity", &CBulletShooter::BulletsVelocity)
        .Field("BulletsDespawnTime", &CBulletShooter::BulletsDespawnTime)
        .Field("FastBulletsDamage", &CBulletShooter::FastBulletsDamage)
        .Field("FastBulletsVelocity", &CBulletShooter::FastBulletsVelocity)
        .Field("FastBulletsDespawnTime", &CBulletShooter::FastBulletsDespawnTime)
        .Field("BulletTemplate", &CBulletShooter::BulletTemplate)
        .Field("FastBulletTemplate", &CBulletShooter::FastBulletTemplate)
        .Field("MuzzleFxTemplate", &CBulletShooter::MuzzleFxTemplate)
        .Field("OneGunInTwoHands", &CBulletShooter::OneGunInTwoHands)
        .Field("RightHandBulletSource", &CBulletShooter::RightHandBulletSource)
        .Field("LeftHandBulletSource", &CBulletShooter::LeftHandBulletSource)
        .Field("ShootInterval", &CBulletShooter::ShootInterval)
        .Field("FirstShotDelay", &CBulletShooter::FirstShotDelay);
}

} // namespace Ketch::Components
