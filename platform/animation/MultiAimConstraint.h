#pragma once
// Turns a bone so that one of its local axes points at the weighted average direction of one or
// more targets. The turn can be limited to an angle and to some axes of the parent's space (yaw
// only, for example), and an offset rotation is applied after it.

#include "platform/animation/RigConstraint.h"

#include <vector>

namespace Platform::Animation {

class MultiAimConstraint : public RigConstraint {
public:
    struct Source {
        Ref<SceneObject> Target;
        /// Relative weight among the sources; sources at 0 are ignored.
        float Weight = 1.0f;
        static void Describe(Assets::Fields<Source>& f) {
            f.Field("Target", &Source::Target).Field("Weight", &Source::Weight);
        }
    };

    /// The bone's local axis that should point at the targets (unit length not required).
    Vec3 AimAxis{0.0f, 0.0f, 1.0f};
    std::vector<Source> Sources;
    /// Local rotation applied after the aim, Euler degrees.
    Vec3 Offset{0.0f};
    /// The largest turn away from the animated pose, degrees (0..180).
    float MaxAngle = 180.0f;
    /// Which axes of the parent's space the turn may use (pitch x, yaw y, roll z of the turn, in
    /// yaw-pitch-roll order): only y turns the bone about the parent's up axis.
    bool ConstrainX = true, ConstrainY = true, ConstrainZ = true;

    static void Describe(Assets::Fields<MultiAimConstraint>& f);

    void AddSource(SceneObject& target, float weight = 1.0f) {
        Sources.push_back({Ref<SceneObject>(target), weight});
    }
    void Solve(float weight) override;
};

} // namespace Platform::Animation
