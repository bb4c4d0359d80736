#pragma once
// Fires every armed entity's bullets: at its current target on the cadence of CBulletShooter
// (after FirstShotDelay when a target is taken from none, at once on a switch), and one fast
// bullet per ShootFastBulletToPoint order. Bullets and muzzle flashes come from MPool.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CTarget.h"

#include <vector>

namespace Loomwork::Modules::Pool {
class MPool;
}

namespace Ketch::Systems {

class ESBulletShooter
    : public Loomwork::Core::ECS::System<
          ESBulletShooter, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CBulletShooter, Components::CTargeting>> {
public:
    static void Describe(Platform::Assets::Fields<ESBulletShooter>&) {}

    /// A normal shot from `source` towards `target`, flying level at the muzzle's height.
    void Shot(Loomwork::Core::ECS::Entity& entity, Platform::Transform& source, Platform::Transform& target);
    /// The shot itself: a muzzle flash and one bullet from `source` towards `targetPoint`.
    void Shot(Loomwork::Core::ECS::Entity& entity, Platform::Transform& source,
              const Platform::Vec3& targetPoint, bool fastBullet);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnSystemLateUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    /// Per registration; the "shooting bag" of the cadence is the Target/FirstShot state here.
    struct Shooter {
        bool Registered = false;
        bool HadTarget = false;
        Platform::Ref<Platform::SceneObject> Target;  // being shot at (after the first-shot delay)
        Platform::Ref<Platform::SceneObject> Pending; // waiting for the first-shot delay
        float FirstShotLeft = 0.0f;
        bool Ready = false; // the last seen value of "cooldown <= 0" while shooting
    };
    struct Flash {
        Platform::Ref<Platform::SceneObject> Fx;
        Platform::Ref<Platform::SceneObject> Muzzle;
    };

    void OnTarget(Loomwork::Core::ECS::Entity& entity, Platform::SceneObject* target);
    void StartShooting(Loomwork::Core::ECS::Entity& entity, Shooter& s, Platform::SceneObject& target);
    void CheckCadence(Loomwork::Core::ECS::Entity& entity, Components::CBulletShooter& shooter, Shooter& s);
    void AutomaticShot(Loomwork::Core::ECS::Entity& entity, Components::CBulletShooter& shooter,
                       Platform::SceneObject& target);
    /// The muzzle of the hand whose turn it is (raising that hand's event and flipping the turn).
    Platform::SceneObject* NextMuzzle(Components::CBulletShooter& shooter);

    Loomwork::Modules::Pool::MPool* _mPool = nullptr;
    std::vector<Shooter> _shooters; // by entity id
    std::vector<Flash> _flashes;
};

} // namespace Ketch::Systems
