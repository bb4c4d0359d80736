#include "game/app/ConstantLookAtCamera.h"

#include "framework/core/managers/ManagersContainer.h"
#include "game/app/MCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/math/MathFunctions.h"

namespace Ketch::AppManagers {

using namespace Platform;

void ConstantLookAtCamera::OnLateTick() {
    MCamera* camera = _camera.Get();
    if (!camera) {
        // Existing(): never makes the container, never warns while the game shuts down.
        auto* managers = Loomwork::Core::ManagersCore::ManagersContainer::Existing();
        camera = managers ? managers->Resolve<MCamera>() : nullptr;
        if (!camera) return;
        _camera = Ref<MCamera>(camera);
    }
    if (Transform* camT = camera->CamT())
        GetTransform().SetRotation(Math::LookRotation(camT->Forward(), kUp));
}

} // namespace Ketch::AppManagers
