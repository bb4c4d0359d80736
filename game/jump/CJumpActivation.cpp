#include "game/jump/CJumpActivation.h"

#include "platform/core/Transform.h"

namespace Ketch::Components {

using namespace Platform;

void CJumpActivation::Describe(Assets::Fields<CJumpActivation>& f) {
    f.Field("ZoneCollider", &CJumpActivation::ZoneCollider)
        .Field("JumpDirectionT", &CJumpActivation::JumpDirectionT)
        .Field("OnGroundView", &CJumpActivation::OnGroundView)
        .Field("ConnectedEnemies", &CJumpActivation::ConnectedEnemies)
        .Field("CombineWith", &CJumpActivation::CombineWith);
}

void CJumpActivation::OnComponentCreation() {
    if (!ZoneCollider) ZoneCollider = Ref<Physics::Collider>(GetComponent<Physics::Collider>());
    if (SceneObject* view = OnGroundView.Get()) view->SetActive(false);
    Activated = false;
}

void CJumpActivation::OnComponentEnable() {
    const SceneObject* direction = JumpDirectionT.Get();
    JumpDirection = (direction ? direction->GetTransform() : GetTransform()).Forward();
}

} // namespace Ketch::Components
