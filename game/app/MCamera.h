#pragma once
// Owns the five virtual cameras on the one real camera and switches between them only by
// priority: the live virtual camera with the highest priority drives the real camera and the
// rig blends from one to the next. It also eases the follow camera's yaw damping by how the
// player steers.

#include "framework/core/ecs/Entity.h"
#include "framework/core/managers/Manager.h"
#include "platform/assets/Fields.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Camera.h"
#include "platform/rx/DisposableBag.h"

#include <vector>

namespace Ketch::Configs {
class CameraConfig;
}

namespace Ketch::AppManagers {

class MConfig;

class MCamera : public Loomwork::Core::ManagersCore::Manager<MCamera> {
public:
    Platform::Render::Camera* MainCamera() const { return _mainCamera.Get(); }
    Platform::Transform* CamT() const;

    /// Points every camera at the player's focus points; the follow camera snaps to it.
    void StartFollow(Loomwork::Core::ECS::Entity& ePlayer);
    /// The aim rig frames the character and this target.
    void SetAimTarget(Platform::Transform* aimTargetT);

    void ResetAllCamsPriorities();
    void EnableFollowCam();
    void EnableAimCam();
    void EnableJumpCam();
    void DisableJumpCam();
    void EnableDeathCam();
    void EnableFinishCam();
    /// The follow and aim cameras stop where they are (a fall out of the level); the next
    /// StartFollow attaches them again.
    void HoldFollowCams();

    static void Describe(Platform::Assets::Fields<MCamera>& f);

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    /// The follow camera's yaw damping for a stick at `inputAngle` (0..1 of the widest turn).
    float SteeringDamping(float inputAngle) const;
    friend struct MCameraSettings; // tests set the scene references through it
    /// Pulls the view in along the line to the character's head when scenery stands between them,
    /// so the camera never sits inside a wall nor looks at the character through one.
    void KeepClearOfScenery(Platform::Camera::CameraPose& pose);

    Platform::Ref<Platform::Render::Camera> _mainCamera;
    Platform::Ref<Platform::SceneObject> _character;
    bool _holding = false;
    Platform::Ref<Platform::Camera::VirtualCamera> _followCam, _aimCam, _shotJumpCam, _deathCam, _finishCam;
    Platform::Ref<Platform::Camera::CameraTargetGroup> _aimCamTargetGroup;
    Platform::Math::AnimationCurve _followCamYawDampCurve;

    MConfig* _mConfig = nullptr;
    const Configs::CameraConfig* _camConf = nullptr;
    std::vector<Platform::Ref<Platform::Camera::VirtualCamera>> _allCams;
    Platform::Rx::DisposableBag _targetFollowDisposables;
};

} // namespace Ketch::AppManagers
