#include "game/app/MCamera.h"
// Placeholder bodies so the game links while the real implementation is written.

namespace Ketch::AppManagers {

Platform::Transform* MCamera::CamT() const {
    return nullptr;
}
void MCamera::StartFollow(Loomwork::Core::ECS::Entity&) {}
void MCamera::SetAimTarget(Platform::Transform*) {}
void MCamera::ResetAllCamsPriorities() {}
void MCamera::EnableFollowCam() {}
void MCamera::EnableAimCam() {}
void MCamera::EnableJumpCam() {}
void MCamera::DisableJumpCam() {}
void MCamera::EnableDeathCam() {}
void MCamera::EnableFinishCam() {}
void MCamera::Describe(Platform::Assets::Fields<MCamera>&) {}
Platform::Tasks::Task<> MCamera::ManagerInitialization() {
    return Platform::Tasks::CompletedTask();
}
void MCamera::OnManagerDisable() {}

} // namespace Ketch::AppManagers
