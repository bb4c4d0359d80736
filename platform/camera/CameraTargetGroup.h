#pragma once
// A weighted group of targets. Its centre (weighted by each live target's weight) is what an aim
// frames when a virtual camera looks at the group's object.

#include "platform/assets/Fields.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

#include <vector>

namespace Platform::Camera {

class CameraTargetGroup final : public Behaviour {
public:
    struct Target {
        Ref<SceneObject> Object;
        float Weight = 1.0f;
        float Radius = 0.0f;
        static void Describe(Assets::Fields<Target>& f); // CameraTypes.cpp
    };
    std::vector<Target> Targets;

    /// Weighted centre of the live targets with weight > 0; false when there are none.
    bool Centre(Vec3& out) const;
};

} // namespace Platform::Camera
