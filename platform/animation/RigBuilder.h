#pragma once
// Lists the rigs that run, in order, over the pose of the animator on the same object. The animation
// system evaluates it right after the animators (before the late tick). Constrained bones the
// animator does not animate are put back to their pose at build time before the rigs run, so
// weights below 1 blend against a steady pose instead of creeping towards the target frame by frame.
// While the animator on its object is disabled (a ragdoll), the rigs do not run.

#include "platform/animation/Rig.h"

#include <vector>

namespace Platform::Animation {

class Animator;

struct RigLayer {
    Ref<Rig> Target;
    bool Active = true;
    static void Describe(Assets::Fields<RigLayer>& f) {
        f.Field("Rig", &RigLayer::Target).Field("Active", &RigLayer::Active);
    }
};

class RigBuilder : public Behaviour {
public:
    std::vector<RigLayer> Layers;
    static void Describe(Assets::Fields<RigBuilder>& f) { f.Field("Layers", &RigBuilder::Layers); }

    void AddLayer(Rig& rig, bool active = true);
    /// Collects each rig's constraints and the rest poses of the bones only the rigs move. Runs on
    /// activation; call again after changing the layers or the constraints.
    void Build();
    /// Whether the rigs run this frame: the animator beside is active and posed the bones in its
    /// last update (a pose left as it was keeps its rigs' result), or there is none.
    bool ShouldEvaluate() const;
    void Evaluate();

    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Rest {
        Ref<SceneObject> Bone;
        Quat Rotation;
    };
    std::vector<Rest> _rests;
    Ref<Animator> _animator; // the one beside, found at build
    bool _hasAnimator = false;
    bool _registered = false;
};

} // namespace Platform::Animation
