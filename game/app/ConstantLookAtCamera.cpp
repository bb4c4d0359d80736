#include "game/app/ConstantLookAtCamera.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/math/MathFunctions.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Combinators.h"

namespace Ketch::AppManagers {

using namespace Platform;

void ConstantLookAtCamera::OnActivate() {
    Tasks::RunParallel(Bind(++_activation));
}

void ConstantLookAtCamera::OnDeactivate() {
    ++_activation; // a pending resolution of this activation binds nothing
    _lookDisposables.Clear();
}

Tasks::Task<> ConstantLookAtCamera::Bind(uint32_t activation) {
    MCamera* camera = co_await Loomwork::Core::ManagersCore::Managers::ResolveAsync<MCamera>();
    if (activation != _activation || !camera || !Object().ActiveInHierarchy()) co_return;
    Ref<MCamera> cameraRef(camera);
    Rx::EveryLateTick()
        .Subscribe([this, cameraRef] {
            Transform* camT = cameraRef ? cameraRef->CamT() : nullptr;
            if (camT) GetTransform().SetRotation(Math::LookRotation(camT->Forward(), kUp));
        })
        .AddTo(_lookDisposables);
}

} // namespace Ketch::AppManagers
