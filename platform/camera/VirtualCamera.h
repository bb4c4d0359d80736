#pragma once
// A virtual camera: a camera set-up with a priority. The live virtual camera (active and enabled)
// with the highest priority drives the real camera through the CameraBrain, which blends between
// them. The body keeps an offset from the follow target, with position and yaw damping; the aim
// turns the camera toward the look-at target (or the centre of a target group there).

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Platform::Camera {

/// Where a camera is and looks.
struct CameraPose {
    Vec3 Position{0.0f};
    Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float FieldOfView = 60.0f; // vertical, degrees
};

enum class FollowBinding {
    WorldSpace,             // the offset is in world space
    LockToTargetWithWorldUp // the offset turns with the target's heading (yaw only)
};

class VirtualCamera : public Behaviour {
public:
    int Priority = 10;
    float FieldOfView = 60.0f;

    // Body.
    Ref<SceneObject> Follow;
    FollowBinding Binding = FollowBinding::LockToTargetWithWorldUp;
    Vec3 FollowOffset{0.0f, 6.0f, -7.0f};
    Vec3 PositionDamping{1.0f, 1.0f, 1.0f}; // seconds to close most of the gap, per camera axis
    float YawDamping = 0.0f;                // seconds

    // Aim.
    Ref<SceneObject> LookAt;
    Vec3 LookAtOffset{0.0f};
    /// The look-at offset turns with the body's damped heading (look ahead of a runner), else it
    /// is in world space. Only with a LockToTargetWithWorldUp body.
    bool LookAtOffsetFollowsHeading = false;
    float AimDamping = 0.0f; // seconds

    /// False makes the next update snap to its targets without damping (used after a cut).
    bool PreviousStateIsValid = false;

    void OnActivate() override;
    void OnDeactivate() override;
    /// Order of activation; the later one wins a priority tie.
    uint64_t ActivationOrder() const { return _activationOrder; }

    /// Moves the camera's state toward its targets over `dt` seconds and returns the pose.
    const CameraPose& UpdateState(float dt);
    const CameraPose& State() const { return _state; }
    /// The current world point it looks at (a target group's centre when the look-at has one).
    bool LookAtPoint(Vec3& out) const;

private:
    CameraPose _state;
    float _yaw = 0.0f; // damped heading of the follow target, radians
    uint64_t _activationOrder = 0;
};

/// Exponential damping: the part of `amount` covered in `dt`, for a lag that closes 99 % of any gap
/// in `time` seconds whatever the frame rate.
float Damp(float amount, float time, float dt);

} // namespace Platform::Camera
