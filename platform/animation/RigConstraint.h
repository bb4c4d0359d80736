#pragma once
// Base of the constraints a Rig blends over the animated pose. A constraint is a behaviour on the
// rig's object or below it; it moves one bone and has its own weight.

#include "platform/assets/References.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Platform::Animation {

class RigConstraint : public Behaviour {
public:
    /// 0..1, multiplied by the rig's weight.
    float Weight = 1.0f;
    /// The bone this constraint moves.
    Ref<SceneObject> ConstrainedObject;
    static void Describe(Assets::Fields<RigConstraint>& f) {
        f.Field("Weight", &RigConstraint::Weight)
            .Field("ConstrainedObject", &RigConstraint::ConstrainedObject);
    }

    /// Moves the bone `weight` (0..1, already the product of rig and constraint weights) of the
    /// way from its present pose to the constrained one.
    virtual void Solve(float weight) = 0;
};

} // namespace Platform::Animation
