#include "game/opponents/CDestructibleObject.h"

#include "platform/assets/References.h"
#include "platform/physics/Colliders.h"

namespace Ketch::Components {

using namespace Platform;

namespace {
/// The layer an intact part waits on.
constexpr int kActivationLayer = 15;

template <class T, class Fallback = T> T& TakeOrAdd(SceneObject& o) {
    if (T* existing = o.GetComponent<T>()) return *existing;
    return o.AddComponent<Fallback>();
}
} // namespace

void CDestructibleObject::ConstructObject() {
    if (SceneObject* intact = UndestructedPart.Get()) {
        auto& collider = TakeOrAdd<Physics::Collider, Physics::BoxCollider>(*intact);
        collider.SetTrigger(true);
        ActivationCollider = Ref<Physics::Collider>(&collider);
        intact->SetLayer(kActivationLayer);
        TakeOrAdd<Physics::RigidBody>(*intact).SetKinematic(true);
    }
    DestructedPartsRBs.clear();
    DestructedPartsColliders.clear();
    SceneObject* parent = DestructedPartsParent.Get();
    if (!parent) return;
    for (Transform* child : parent->GetTransform().Children()) {
        SceneObject& piece = child->Object();
        auto& collider = TakeOrAdd<Physics::Collider, Physics::BoxCollider>(piece);
        auto& body = TakeOrAdd<Physics::RigidBody>(piece);
        body.SetKinematic(true);
        body.SetMass(DestructedPartsMass);
        body.SetInterpolation(Physics::Interpolation::Interpolate);
        DestructedPartsRBs.emplace_back(&body);
        collider.SetEnabled(false);
        DestructedPartsColliders.emplace_back(&collider);
    }
}

void CDestructibleObject::Describe(Assets::Fields<CDestructibleObject>& f) {
    f.Field("ActivePhysicsCollidingWithPlayerTime",
            &CDestructibleObject::ActivePhysicsCollidingWithPlayerTime)
        .Field("ActivePhysicsNotCollidingWithPlayerTime",
               &CDestructibleObject::ActivePhysicsNotCollidingWithPlayerTime)
        .Field("OnHideYVelocity", &CDestructibleObject::OnHideYVelocity)
        .Field("HideDuration", &CDestructibleObject::HideDuration)
        .Field("DestructedPartsMass", &CDestructibleObject::DestructedPartsMass)
        .Field("UndestructedPart", &CDestructibleObject::UndestructedPart)
        .Field("DestructedPartsParent", &CDestructibleObject::DestructedPartsParent)
        .Field("CollidingWithPlayerLayer", &CDestructibleObject::CollidingWithPlayerLayer)
        .Field("NotCollidingWithPlayerLayer", &CDestructibleObject::NotCollidingWithPlayerLayer)
        .Field("ActivationCollider", &CDestructibleObject::ActivationCollider)
        .Field("DestructedPartsRBs", &CDestructibleObject::DestructedPartsRBs)
        .Field("DestructedPartsColliders", &CDestructibleObject::DestructedPartsColliders);
}

} // namespace Ketch::Components
