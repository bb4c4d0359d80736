#pragma once
// Bullets and what they hit. A bullet is a pooled entity of its own that flies straight at
// constant speed (ESBullets), hits the first CBulletHitTarget it meets and leaves impact effects;
// ESBulletsHit turns hits into damage on the target's CHealth.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

namespace Ketch::Components {

struct BulletHitData {
    float Damage = 0.0f;
};

/// Something bullets can hit; its object has a collider.
class CBulletHitTarget : public Loomwork::Core::ECS::EntityComponent<CBulletHitTarget> {
public:
    /// Velocity (m/s) of the last bullet that hit, written right after Hit is raised.
    Platform::Vec3 LastHitDirection{0.0f};
    Platform::Rx::Subject<BulletHitData> Hit;

    static void Describe(Platform::Assets::Fields<CBulletHitTarget>&) {}
};

class CBullet : public Loomwork::Core::ECS::EntityComponent<CBullet> {
public:
    /// Unset: the collider and rigid body of the bullet's own object.
    Platform::Ref<Platform::Physics::Collider> HitCollider;
    Platform::Ref<Platform::Physics::RigidBody> RB;
    Platform::Ref<Platform::SceneObject> ViewPart;
    Platform::Ref<Platform::Render::ParticleSystem> VisualEffect;     // optional
    Platform::Ref<Platform::Render::TrailRenderer> VisualEffectTrail; // optional
    Platform::Assets::TemplateRef<> HitCharacterFxTemplate;
    Platform::Assets::TemplateRef<> HitFxTemplate;
    Platform::Assets::TemplateRef<> DisappearFxTemplate;

    // Set by the shooter for each flight.
    Platform::Ref<CBulletHitTarget> SourceCTarget;
    float Velocity = 0.0f; // m/s
    float Damage = 0.0f;
    Platform::Vec3 Direction{0.0f, 0.0f, 1.0f};
    float DespawnTime = 0.0f; // s of game time
    /// True once the shooter has written this flight's values; false again when disabled.
    Platform::Rx::ReactiveProperty<bool> Launched{false};

    static void Describe(Platform::Assets::Fields<CBullet>& f);

protected:
    void OnComponentCreation() override;
    void OnComponentEnable() override;
    void OnComponentDisable() override { Launched.SetValue(false); }
};

} // namespace Ketch::Components
