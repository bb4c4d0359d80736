#include "game/player/CBullet.h"

#include "platform/core/SceneObject.h"

namespace Ketch::Components {

using namespace Platform;

void CBullet::OnComponentCreation() {
    if (!HitCollider)
        if (auto* c = GetComponent<Physics::Collider>()) HitCollider = Ref<Physics::Collider>(c);
    if (!RB)
        if (auto* b = GetComponent<Physics::RigidBody>()) RB = Ref<Physics::RigidBody>(b);
}

void CBullet::OnComponentEnable() {
    // A pooled bullet is whole again when reused.
    if (auto* trail = VisualEffectTrail.Get()) {
        trail->Clear();
        trail->Emitting = true;
    }
    if (auto* c = HitCollider.Get()) c->SetEnabled(true);
    if (auto* view = ViewPart.Get()) view->SetActive(true);
}

void CBullet::Describe(Assets::Fields<CBullet>& f) {
    f.Field("HitCollider", &CBullet::HitCollider)
        .Field("RB", &CBullet::RB)
        .Field("ViewPart", &CBullet::ViewPart)
        .Field("VisualEffect", &CBullet::VisualEffect)
        .Field("VisualEffectTrail", &CBullet::VisualEffectTrail)
        .Field("HitCharacterFxTemplate", &CBullet::HitCharacterFxTemplate)
        .Field("HitFxTemplate", &CBullet::HitFxTemplate)
        .Field("DisappearFxTemplate", &CBullet::DisappearFxTemplate);
}

} // namespace Ketch::Components
