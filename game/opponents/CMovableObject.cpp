#include "game/opponents/CMovableObject.h"

#include "platform/assets/References.h"

namespace Ketch::Components {

using namespace Platform;

void CMovableObject::AdjustParameters() {
    if (Physics::RigidBody* body = RB.Get()) {
        body->SetKinematic(true);
        body->SetInterpolation(Physics::Interpolation::Interpolate);
    }
    if (Physics::Collider* collider = Collider.Get()) {
        collider->SetTrigger(true);
        collider->Object().SetLayer(ActivationLayer);
    }
}

void CMovableObject::Describe(Assets::Fields<CMovableObject>& f) {
    f.Field("RB", &CMovableObject::RB)
        .Field("Collider", &CMovableObject::Collider)
        .Field("ActivePhysicsCollidingWithPlayerTime", &CMovableObject::ActivePhysicsCollidingWithPlayerTime)
        .Field("ActivePhysicsNotCollidingWithPlayerTime",
               &CMovableObject::ActivePhysicsNotCollidingWithPlayerTime)
        .Field("OnHideYVelocity", &CMovableObject::OnHideYVelocity)
        .Field("HideDuration", &CMovableObject::HideDuration)
        .Field("ActivationLayer", &CMovableObject::ActivationLayer)
        .Field("CollidingWithPlayerLayer", &CMovableObject::CollidingWithPlayerLayer)
        .Field("NotCollidingWithPlayerLayer", &CMovableObject::NotCollidingWithPlayerLayer);
}

} // namespace Ketch::Components
