#pragma once
// A set of constraints blended over the animated pose by one weight (0 = the animation alone, 1 =
// the constraints fully). The constraints are the RigConstraint behaviours on the rig's object and
// below it, in hierarchy order, gathered when the RigBuilder that lists the rig builds.

#include "platform/animation/RigConstraint.h"

#include <vector>

namespace Platform::Animation {

class Rig : public Behaviour {
public:
    /// 0..1 (values outside are clamped when the rig runs).
    float Weight = 1.0f;
    static void Describe(Assets::Fields<Rig>& f) { f.Field("Weight", &Rig::Weight); }

    /// Gathers the constraints again.
    void Collect();
    const std::vector<Ref<RigConstraint>>& Constraints() const { return _constraints; }

    /// Applies every enabled constraint in order, each reading the pose the previous one left.
    void Evaluate();

private:
    std::vector<Ref<RigConstraint>> _constraints;
};

} // namespace Platform::Animation
