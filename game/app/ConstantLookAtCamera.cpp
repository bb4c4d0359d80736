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
    ++_activation;
    if (_bound) return;
    if (MCamera* camera = Loomwork::Core::ManagersCore::Managers::Resolve<MCamera>())
        BindTo(*camera);
    else
        Tasks::RunParallel(Bind(_activation));
}

void ConstantLookAtCamera::OnDeactivate() {
    ++_activation; // a pending resolution of this activation binds nothing; the binding idles
}

Tasks::Task<> ConstantLookAtCamera::Bind(uint32_t activation) {
    MCamera* camera = co_await Loomwork::Core::ManagersCore::Managers::ResolveAsync<MCamera>();
    if (activation != _activation || !camera || !Object().ActiveInHierarchy() || _bound) co_return;
    BindTo(*camera);
}

void ConstantLookAtCamera::BindTo(MCamera& camera) {
    _bound = true;
    Ref<MCamera> cameraRef(&camera);
    Rx::EveryLateTick()
        .Subscribe([this, cameraRef] {
            if (!cameraRef) {
                // The camera manager went (a scene change): the next activation resolves again.
                _bound = false;
                _lookDisposables.Clear();
                return;
            }
            if (!IsActive()) return;
            if (Transform* camT = cameraRef->CamT())
                GetTransform().SetRotation(Math::LookRotation(camT->Forward(), kUp));
        })
        .AddTo(_lookDisposables);
}

} // namespace Ketch::AppManagers
