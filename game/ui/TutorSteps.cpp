/*
 * Runs a hint's steps as coroutines: a sequence awaits one step after another, while a parallel
 * step starts several and waits until their shared count reaches zero. The finger motions read
 * their start value when they run, interpolate on unscaled time and finish with a callback that
 * writes the exact target, so they go on while the game's time scale is 0. They test the finger's
 * references at each write, so an unset one makes the write a no-op.
 */
#include "game/ui/TutorSteps.h"

#include "framework/core/CorCol.h"
#include "game/configs/Curves.h"
#include "platform/core/Engine.h"
#include "platform/rx/Subject.h"
#include "platform/tasks/Awaitables.h"

#include <algorithm>
#include <memory>

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::CorCol;
using Loomwork::Core::TimeScaleType;
using Tasks::Routine;

Rx::Subscription RunSequence(Behaviour& owner, Routine sequence) {
    Tasks::RoutineHandle handle = Tasks::StartRoutine(owner, std::move(sequence));
    return Rx::Subscription::FromAction([handle] { handle.Stop(); });
}

namespace {

// Held through a shared_ptr by the waiting Parallel frame and by each Counted wrapper, so it stays
// valid whichever of them goes last.
struct ParallelState {
    int Left = 0;
    Rx::Subject<> AllEnded;
};

// Wraps one step so that its end is counted. With three steps Left goes 3, 2, 1, 0, and the last
// to finish raises AllEnded; a step stopped midway does not reach the decrement.
Routine Counted(Routine step, std::shared_ptr<ParallelState> state) {
    co_await step;
    if (--state->Left == 0) state->AllEnded.OnNext();
}

/// Stops the started routines when the step's frame goes (ended or stopped).
struct StopOnExit {
    std::vector<Tasks::RoutineHandle> Handles;
    ~StopOnExit() {
        for (auto& h : Handles)
            h.Stop();
    }
};

Math::AnimationCurve CopyOr(const Math::AnimationCurve* preset) {
    return preset ? *preset : Math::AnimationCurve::EaseInOut(0, 0, 1, 1);
}

} // namespace

Routine Parallel(Behaviour& owner, std::vector<Routine> steps) {
    auto state = std::make_shared<ParallelState>();
    StopOnExit running;
    // The full count must be set before the first start: a step that ends at once inside
    // StartRoutine would otherwise decrement a count that does not yet include it.
    state->Left = int(steps.size());
    for (Routine& step : steps) {
        running.Handles.push_back(Tasks::StartRoutine(owner, Counted(std::move(step), state)));
    }
    // AllEnded does not replay. With an empty list it would not fire, and if the steps all ended
    // during the loop it has already fired, so waiting here would hang.
    if (state->Left > 0) co_await Tasks::FirstValue(state->AllEnded);
}

Math::AnimationCurve EaseInOutCurve() {
    return CopyOr(Configs::Curves::EaseInOut());
}

Math::AnimationCurve FastInCurve() {
    return CopyOr(Configs::Curves::FastIn());
}

void DefaultToOwnFinger(const Behaviour& hint, Ref<Platform::UI::RectTransform>& finger,
                        Ref<Platform::UI::Image>* image) {
    if (!finger) finger = Ref<Platform::UI::RectTransform>(hint.GetComponent<Platform::UI::RectTransform>());
    if (image && !*image) *image = Ref<Platform::UI::Image>(hint.GetComponent<Platform::UI::Image>());
}

float FingerAlpha(const Ref<Platform::UI::Image>& first) {
    return first ? first->Tint.a : 0.0f;
}

void SetFingerAlpha(const Ref<Platform::UI::Image>& first, const Ref<Platform::UI::Image>& second,
                    float alpha) {
    for (const auto* image : {&first, &second})
        if (Platform::UI::Image* i = image->Get()) i->Tint.a = alpha;
}

Routine FadeFinger(Ref<Platform::UI::Image> first, Ref<Platform::UI::Image> second, float target,
                   float duration) {
    // Only the first image is read, and both are then written alike: with alphas 0.2 and 0.8
    // fading to 1, the second image drops to the first one's path.
    const float start = FingerAlpha(first);
    co_await CorCol::LerpValue01(
        duration, EaseInOutCurve(), TimeScaleType::UNSCALED,
        [=](float c) { SetFingerAlpha(first, second, glm::mix(start, target, std::clamp(c, 0.0f, 1.0f))); },
        [=] { SetFingerAlpha(first, second, target); });
}

Routine ScaleFinger(Ref<Platform::UI::RectTransform> finger, float target, float duration) {
    if (!finger) co_return;
    // Reads x alone but writes all axes, so a finger with unequal scales becomes uniform at the
    // first write.
    const float start = finger->GetTransform().LocalScale().x;
    auto write = [finger](float s) {
        if (finger) finger->GetTransform().SetLocalScale(Vec3(s));
    };
    co_await CorCol::LerpValue01(
        duration, EaseInOutCurve(), TimeScaleType::UNSCALED,
        [=](float c) { write(glm::mix(start, target, std::clamp(c, 0.0f, 1.0f))); }, [=] { write(target); });
}

namespace {
Routine MoveFinger(Ref<Platform::UI::RectTransform> finger, Vec2 from, Vec2 to, float duration,
                   Math::AnimationCurve curve) {
    co_await CorCol::LerpValue01(
        duration, std::move(curve), TimeScaleType::UNSCALED,
        [=](float c) {
            if (finger) finger->AnchoredPosition = from + (to - from) * std::clamp(c, 0.0f, 1.0f);
        },
        [=] {
            if (finger) finger->AnchoredPosition = to;
        });
}
} // namespace

Routine MoveFingerTo(Ref<Platform::UI::RectTransform> finger, Vec2 target, float duration,
                     Math::AnimationCurve curve) {
    if (!finger) co_return;
    co_await MoveFinger(finger, finger->AnchoredPosition, target, duration, std::move(curve));
}

Routine MoveFingerBy(Ref<Platform::UI::RectTransform> finger, Vec2 offset, float duration,
                     Math::AnimationCurve curve) {
    if (!finger) co_return;
    // The end point is fixed here, before the motion. Two steps of (0, 50) from (10, 0) end at
    // exactly (10, 100), because the first writes its exact end before the second reads it.
    const Vec2 start = finger->AnchoredPosition;
    co_await MoveFinger(finger, start, start + offset, duration, std::move(curve));
}

Routine RealDelay(float seconds) {
    const Time& time = GameTime();
    // One fixed deadline, so frame lengths do not add up to an error. From 10.0 with 0.5 s and
    // frames of 0.2 s the wait ends at 10.6, the first frame past 10.5.
    const double until = time.UnscaledTotalTime() + double(seconds);
    while (!(time.UnscaledTotalTime() > until))
        co_await Tasks::NextFrame();
}

} // namespace Ketch::UI
