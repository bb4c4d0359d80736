#pragma once
// Pieces the character views share (the player's and the enemies'): the animator-transition
// report, turning a bone about the world vertical, and a value blend stepped like the framework's
// timed 0..1 routines but held as plain state, so a system can step many of them in its own loop
// without a coroutine per blend.

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/rx/FrameStreams.h"
#include "platform/rx/Subscription.h"
#include "platform/tasks/TimedSteps.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ketch::Systems {

struct CharacterView {
    /// Every frame while the view's animator (View::Anim) is in a transition on its base layer,
    /// raises View::AnimatorTransition with the first clip of the state it blends into, once per
    /// new clip.
    template <class View>
    static Platform::Rx::Subscription ReportAnimatorTransitions(Platform::Ref<View> view) {
        auto last = std::make_shared<const Platform::Animation::AnimationClip*>(nullptr);
        return Platform::Rx::EveryTick().Subscribe([view, last] {
            View* v = view.Get();
            Platform::Animation::Animator* anim = v ? v->Anim.Get() : nullptr;
            if (!anim || !anim->IsInTransition(0)) return;
            const auto clips = anim->GetNextAnimatorClipInfo(0);
            if (clips.empty() || !clips.front().Clip) return;
            const Platform::Animation::AnimationClip* clip = clips.front().Clip.get();
            if (clip == *last) return;
            *last = clip;
            v->AnimatorTransition.OnNext(clips.front().Clip);
        });
    }

    /// `v` without its vertical part.
    static Platform::Vec3 Flat(Platform::Vec3 v) {
        v.y = 0.0f;
        return v;
    }

    /// Turns `object` about the world up axis so that its heading runs along `dir`, keeping its
    /// pitch and roll (through the heading, not through euler angles, whose y is ambiguous on a bent
    /// bone). Nothing happens for a vertical `dir` or heading.
    static void SetWorldYaw(Platform::SceneObject* object, const Platform::Vec3& dir) {
        if (!object || dir.x * dir.x + dir.z * dir.z < 1e-8f) return;
        Platform::Transform& t = object->GetTransform();
        const Platform::Vec3 f = t.Forward();
        if (f.x * f.x + f.z * f.z < 1e-8f) return;
        const float delta = std::atan2(dir.x, dir.z) - std::atan2(f.x, f.z);
        t.SetRotation(glm::angleAxis(delta, Platform::kUp) * t.Rotation());
    }

    /// A value going from one end to the other over a duration of one clock: the first step comes at
    /// once (Start), then one per frame (Step) until the progress reaches 1; the value is
    /// lerp(From, To, curve(progress)) with the progress held at 1 at the end. The curve is passed at
    /// every step (it belongs to a component; null: linear).
    struct Blend {
        bool Running = false;
        float From = 0.0f;
        float To = 0.0f;
        float Value = 0.0f;
        Platform::Tasks::TimedSteps Steps{0.0f, Platform::Tasks::StepClock::Scaled};
        int64_t SteppedFrame = -1;

        /// Replaces any running blend and takes its first step.
        float Start(float from, float to, float duration, Platform::Tasks::StepClock clock,
                    const Platform::Math::AnimationCurve* curve = nullptr) {
            Running = true;
            From = from;
            To = to;
            Steps = Platform::Tasks::TimedSteps(duration, clock);
            SteppedFrame = -1;
            return Step(curve);
        }
        /// One step per frame (a second call in the same frame keeps the value); the last one ends it.
        float Step(const Platform::Math::AnimationCurve* curve = nullptr) {
            if (!Running) return Value;
            const int64_t frame = int64_t(Platform::GameTime().FrameCount());
            if (frame == SteppedFrame) return Value;
            SteppedFrame = frame;
            const float t = std::clamp(Steps.Advance(), 0.0f, 1.0f);
            const float k = curve ? curve->Evaluate(t) : t;
            Value = From + (To - From) * k;
            if (Steps.Done()) Running = false;
            return Value;
        }
        void Stop() { Running = false; }
    };
};

} // namespace Ketch::Systems
