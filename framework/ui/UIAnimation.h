#pragma once
// Animations a UI entity plays when it is shown or hidden (its open and close lists). The entity
// calls OnCreation once, BeforeStart right before each play, Play with its current animation
// token, and ResetDefaultState when it hides or is shown again from hidden.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"

namespace Loomwork::Core::UI {

class UIAnimation : public MBWithLog {
public:
    virtual Platform::Tasks::Task<> OnCreation() { return {}; }
    /// Puts the animated property in its start state.
    virtual void BeforeStart() {}
    /// Restores the property to the value recorded at creation.
    virtual void ResetDefaultState() {}
    /// Plays; ends with OperationCancelled when `token` is cancelled.
    virtual Platform::Tasks::Task<> Play(Platform::Tasks::CancellationToken token);

    static void Describe(Platform::Assets::Fields<UIAnimation>&) {}
};

/// One entry of an entity's open or close list. Entries without an animation are skipped.
struct AnimationData {
    Platform::Ref<UIAnimation> Animation;
    bool StartWithDelay = false;
    /// Seconds of unscaled time.
    float Delay = 0.0f;

    static void Describe(Platform::Assets::Fields<AnimationData>& f) {
        f.Field("Animation", &AnimationData::Animation)
            .Field("StartWithDelay", &AnimationData::StartWithDelay)
            .Field("Delay", &AnimationData::Delay);
    }
};

} // namespace Loomwork::Core::UI
