#include "game/app/MCamera.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MConfig.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/PlayerView.h"
#include "platform/assets/References.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ketch::AppManagers {

using namespace Platform;
using Camera::VirtualCamera;
using Loomwork::Core::ManagersCore::Managers;

namespace {
constexpr int kLowPriority = 5;
constexpr int kLivePriority = 20;
constexpr int kJumpPriority = 25;
constexpr float kYawDampSmoothTime = 0.3f;
// The point the view must always see, above the character's feet, and how far in front of a
// blocking surface a pulled-in camera stays.
constexpr float kHeadHeight = 1.6f;
constexpr float kClearance = 0.3f;
constexpr float kMinDistance = 0.8f;

void SetPriority(const Ref<VirtualCamera>& camera, int priority) {
    if (VirtualCamera* c = camera.Get()) c->Priority = priority;
}
} // namespace

void MCamera::Describe(Assets::Fields<MCamera>& f) {
    f.Field("_mainCamera", &MCamera::_mainCamera)
        .Field("_followCam", &MCamera::_followCam)
        .Field("_aimCam", &MCamera::_aimCam)
        .Field("_shotJumpCam", &MCamera::_shotJumpCam)
        .Field("_deathCam", &MCamera::_deathCam)
        .Field("_finishCam", &MCamera::_finishCam)
        .Field("_aimCamTargetGroup", &MCamera::_aimCamTargetGroup)
        .Field("_followCamYawDampCurve", &MCamera::_followCamYawDampCurve);
}

Transform* MCamera::CamT() const {
    Render::Camera* camera = _mainCamera.Get();
    return camera ? &camera->GetTransform() : nullptr;
}

Tasks::Task<> MCamera::ManagerInitialization() {
    if (!_mainCamera) {
        Log::Error("[CameraManager]: Main camera is not stated", &Object());
        AbortRegistration();
        co_return;
    }
    Systems::PlayerView::Of(Engine::Current()).Set(CamT());
    _mConfig = co_await Managers::ResolveAsync<MConfig>();
    _camConf = _mConfig ? _mConfig->Camera() : nullptr;
    _allCams = {_followCam, _aimCam, _shotJumpCam, _deathCam, _finishCam};
    if (auto* group = _aimCamTargetGroup.Get()) {
        group->Targets.assign(2, {});
        group->Targets[0].Weight = 5.0f;
        group->Targets[1].Weight = 1.0f;
    }
    // The brain blends the lens too; the renderer draws with the camera on the brain's object.
    if (auto* brain = _mainCamera->Object().GetComponent<Camera::CameraBrain>()) {
        brain->ApplyFieldOfView = [camera = _mainCamera](float fov) {
            if (Render::Camera* c = camera.Get()) c->FieldOfView = fov;
        };
        brain->AdjustPose = [self = Ref<MCamera>(this)](Camera::CameraPose& pose) {
            if (MCamera* m = self.Get()) m->KeepClearOfScenery(pose);
        };
    } else {
        LogWarning("the main camera has no CameraBrain; virtual cameras will not move it");
    }
}

void MCamera::OnManagerDisable() {
    _targetFollowDisposables.Clear();
    if (Engine::HasCurrent()) Systems::PlayerView::Of(Engine::Current()).Set(nullptr);
}

void MCamera::KeepClearOfScenery(Camera::CameraPose& pose) {
    SceneObject* character = _character.Get();
    if (!character || _holding) return;
    Physics::PhysicsWorld& physics = Physics::PhysicsWorld::Of(Object().GetEngine());
    const Vec3 head = character->GetTransform().Position() + Vec3(0.0f, kHeadHeight, 0.0f);
    const Vec3 toCamera = pose.Position - head;
    const float distance = glm::length(toCamera);
    if (distance < kMinDistance) return;
    const Vec3 direction = toCamera / distance;
    Physics::RaycastHit hit;
    const Physics::LayerMask scenery = physics.GetMask({"Default", "Ground", "Obstacle"});
    if (physics.Raycast(head, direction, hit, distance + kClearance, scenery))
        pose.Position = head + direction * std::max(hit.Distance - kClearance, kMinDistance);
}

void MCamera::StartFollow(Loomwork::Core::ECS::Entity& ePlayer) {
    _targetFollowDisposables.Clear();
    ResetAllCamsPriorities();
    EnableFollowCam();

    auto* movement = ePlayer.EComponent<Components::CPlayerMovement>();
    auto* helper = ePlayer.EComponent<Components::CPlayerCamHelper>();
    if (!movement || !helper) {
        LogError("StartFollow: '" + ePlayer.Object().Name() + "' has no CPlayerMovement or CPlayerCamHelper");
        return;
    }
    Ref<SceneObject> character(movement->Object());
    _character = character;
    _holding = false;
    // A new level starts on the follow view at once; no swing over from the last round's camera.
    if (Render::Camera* main = _mainCamera.Get())
        if (auto* brain = main->Object().GetComponent<Camera::CameraBrain>()) brain->Cut();

    if (VirtualCamera* follow = _followCam.Get()) {
        follow->Follow.Reset();
        follow->LookAt.Reset();
        follow->Follow = helper->CamFocusT;
        follow->LookAt = character;
        follow->PreviousStateIsValid = false; // snap to the new target, no blend from the old one
    }
    auto point = [](const Ref<VirtualCamera>& camera, const Ref<SceneObject>& follow,
                    const Ref<SceneObject>& lookAt) {
        if (VirtualCamera* c = camera.Get()) {
            c->Follow = follow;
            c->LookAt = lookAt;
        }
    };
    point(_aimCam, helper->CamFocusT, character);
    point(_shotJumpCam, helper->ShotJumpCamFocusT, character);
    // Looks at the ragdoll's head; at the character itself when it has no ragdoll.
    auto* ragdoll = ePlayer.EComponent<Components::CRagdoll>();
    point(_deathCam, helper->DeathCamFocusT, ragdoll && ragdoll->HeadT ? ragdoll->HeadT : character);
    point(_finishCam, helper->FinishCamFocusT, character);
    if (auto* group = _aimCamTargetGroup.Get(); group && !group->Targets.empty())
        group->Targets[0].Object = character;

    // Yaw damping eases towards a target that the steering sets.
    struct YawDamp {
        float Target = 0.0f;
        float Velocity = 0.0f;
        bool Moving = false;
    };
    auto state = std::make_shared<YawDamp>();
    Rx::EveryTick()
        .Subscribe([this, state] {
            if (VirtualCamera* follow = _followCam.Get())
                follow->YawDamping =
                    Math::SmoothDamp(follow->YawDamping, state->Target, state->Velocity, kYawDampSmoothTime,
                                     Engine::Current().GetTime().DeltaTime());
        })
        .AddTo(_targetFollowDisposables);
    Ref<Components::CPlayerMovement> movementRef(movement);
    // Both watched for the whole follow (a start or stop of the stick subscribes nothing).
    movement->IsMoving.AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this, state, movementRef](bool moving) {
            state->Moving = moving;
            if (!moving) {
                state->Target = _camConf ? _camConf->NotMovingDamping : 0.0f;
                return;
            }
            if (movementRef) state->Target = SteeringDamping(movementRef->InputAngle.Value());
        })
        .AddTo(_targetFollowDisposables);
    movement->InputAngle
        .Subscribe([this, state](float a) {
            if (state->Moving) state->Target = SteeringDamping(a);
        })
        .AddTo(_targetFollowDisposables);
}

float MCamera::SteeringDamping(float inputAngle) const {
    const float minDamping = _camConf ? _camConf->MinLawDamping : 0.0f;
    const float maxDamping = _camConf ? _camConf->MaxLawDamping : 0.0f;
    return Math::Lerp(minDamping, maxDamping, _followCamYawDampCurve.Evaluate(std::abs(inputAngle)));
}

void MCamera::SetAimTarget(Transform* aimTargetT) {
    auto* group = _aimCamTargetGroup.Get();
    if (!group || group->Targets.size() < 2) return;
    group->Targets[1].Object = aimTargetT ? Ref<SceneObject>(aimTargetT->Object()) : Ref<SceneObject>();
}

void MCamera::ResetAllCamsPriorities() {
    for (const auto& camera : _allCams)
        SetPriority(camera, kLowPriority);
}

void MCamera::EnableFollowCam() {
    SetPriority(_followCam, kLivePriority);
    SetPriority(_aimCam, kLowPriority);
}

void MCamera::EnableAimCam() {
    SetPriority(_aimCam, kLivePriority);
    SetPriority(_followCam, kLowPriority);
}

void MCamera::EnableJumpCam() {
    SetPriority(_shotJumpCam, kJumpPriority);
}

void MCamera::DisableJumpCam() {
    SetPriority(_shotJumpCam, kLowPriority);
}

void MCamera::EnableDeathCam() {
    ResetAllCamsPriorities();
    SetPriority(_deathCam, kLivePriority);
}

void MCamera::HoldFollowCams() {
    _holding = true; // the character leaves the level; the held view stays where it is
    for (const Ref<VirtualCamera>& camera : {_followCam, _aimCam})
        if (VirtualCamera* c = camera.Get()) {
            // Frozen where it is, looking the way it looks: the level stays in view while the
            // character drops out of it, instead of a view that dives into the empty sky.
            c->Follow.Reset();
            c->LookAt.Reset();
        }
}

void MCamera::EnableFinishCam() {
    ResetAllCamsPriorities();
    SetPriority(_finishCam, kLivePriority);
}

} // namespace Ketch::AppManagers
