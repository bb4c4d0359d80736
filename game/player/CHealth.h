#pragma once
// Health and the physical death of characters. CHealth turns damage orders into health and raises
// Died when it empties (ESHealth); CRagdoll holds what death turns into a thrown ragdoll (ESDeath,
// ESRagdoll). Both serve the player and the enemies alike.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

#include <cstdint>
#include <vector>

namespace Platform::Animation {
class Animator;
class Ragdoll;
} // namespace Platform::Animation
namespace Platform::UI {
class Image;
}

namespace Ketch::Components {

class CHealth : public Loomwork::Core::ECS::EntityComponent<CHealth> {
public:
    float MaxHealth = 100.0f;
    /// The bar's root and its fill image; no bar unless both are set.
    Platform::Ref<Platform::SceneObject> ProgressBarObject;
    Platform::Ref<Platform::UI::Image> ProgressBarImage;
    /// While true, damage is ignored and bullets fly through.
    Platform::Rx::ReactiveProperty<bool> Invulnerable{false};
    Platform::Rx::ReactiveProperty<float> CurrentHealthAmount{0.0f};
    Platform::Rx::Subject<float> DealDamage;
    Platform::Rx::Subject<float> DoHeal;
    /// Raised by every damage order that empties the health (only the first one kills).
    Platform::Rx::Subject<> Died;

    /// Where the death sequence stands (ESDeath steps it in its update, so a death subscribes
    /// nothing): the impulse a frame after death, then, for the player, the loss.
    enum class DeathStep { None, Impulse, Lose, Done };
    DeathStep Death = DeathStep::None;
    uint64_t DeathFrame = 0; // frame of the death
    double LoseAt = 0.0;     // scaled s, total game time

    static void Describe(Platform::Assets::Fields<CHealth>& f);

protected:
    void OnComponentEnable() override {
        CurrentHealthAmount.SetValue(MaxHealth);
        Invulnerable.SetValue(false);
        Death = DeathStep::None;
    }
};

class CRagdoll : public Loomwork::Core::ECS::EntityComponent<CRagdoll> {
public:
    // Unset references are taken from the humanoid body on the same object at creation.
    Platform::Ref<Platform::Animation::Animator> Anim;
    Platform::Ref<Platform::SceneObject> RagdollRoot;
    Platform::Ref<Platform::SceneObject> HeadT;
    Platform::Ref<Platform::Physics::Collider> MainCollider;
    Platform::Ref<Platform::Physics::RigidBody> MainRB;
    /// Loose copies of the held guns, each a child of its gun, inactive until dispatched.
    std::vector<Platform::Ref<Platform::Physics::RigidBody>> GunsDynamicCopiesRBs;
    float OnHitForce = 15.0f;               // impulse strength at death
    float OnHitForceRadius = 5.0f;          // m
    float OnHitForceUpwardsModifier = 0.4f; // lift of the blast
    float GunsDispatchDelay = 0.4f;         // s from the death impulse to the guns leaving the hands
    float GunsVelocityMultiplier = 1.3f;    // times the root bone's velocity
    float GunsRotationVelocity = 10.0f;     // rad/s of random spin
    float GunsRestDelay = 2.0f;             // s after dispatch when the guns freeze
    Platform::Rx::ReactiveProperty<bool> ActiveRagdoll{false};
    /// Every bone body (ListAllRBs); filled at creation when the template left it empty.
    std::vector<Platform::Ref<Platform::Physics::RigidBody>> AllRagdollRBs;
    /// The bones' joints (the humanoid's when unset), told when the bodies go dynamic or kinematic.
    Platform::Ref<Platform::Animation::Ragdoll> Joints;
    /// Throws the ragdoll away from a hit direction.
    Platform::Rx::Subject<Platform::Vec3> AddHitForce;

    /// The loose guns after the first throw (ESRagdoll steps them in its update): dispatched from
    /// the hands, then frozen.
    enum class GunsStep { Held, Dispatch, Rest, Done };
    GunsStep Guns = GunsStep::Held;
    double GunsDueAt = 0.0; // scaled s, total game time

    /// Every rigid body under RagdollRoot, depth first, leaving out (and not descending below) the
    /// gun copies.
    void ListAllRBs();
    /// Every bone body kinematic or dynamic (velocities cleared first when asked), and the joints
    /// told: a ragdoll at rest costs them nothing.
    void SetBodiesKinematic(bool kinematic, bool clearVelocity);

    static void Describe(Platform::Assets::Fields<CRagdoll>& f);

protected:
    void OnComponentCreation() override;
    void OnComponentEnable() override {
        ActiveRagdoll.SetValue(false);
        Guns = GunsStep::Held;
    }
};

} // namespace Ketch::Components
