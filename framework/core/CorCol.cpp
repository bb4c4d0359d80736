#include "framework/core/CorCol.h"

#include "platform/core/Engine.h"
#include "platform/tasks/Awaitables.h"

namespace Loomwork::Core {

using Platform::Tasks::Routine;

namespace {
float StepTime(TimeScaleType timeScale) {
    const Platform::Time& time = Platform::GameTime();
    switch (timeScale) {
    case TimeScaleType::NORMAL:
        return time.DeltaTime();
    case TimeScaleType::UNSCALED:
        return time.UnscaledDeltaTime();
    case TimeScaleType::FIXED:
        return time.FixedDeltaTime();
    case TimeScaleType::FIXED_UNSCALED:
        return time.FixedUnscaledDeltaTime();
    }
    return time.DeltaTime();
}

bool StepsWithPhysics(TimeScaleType timeScale) {
    return timeScale == TimeScaleType::FIXED || timeScale == TimeScaleType::FIXED_UNSCALED;
}
} // namespace

Routine CorCol::Run(float duration, TimeScaleType timeScale, ValueUpdate report, Action onComplete) {
    float t = 0.0f;
    for (;;) {
        t += StepTime(timeScale) / duration;
        if (report) report(t);
        if (StepsWithPhysics(timeScale))
            co_await Platform::Tasks::NextPhysicsStep();
        else
            co_await Platform::Tasks::NextFrame();
        if (!(t < 1.0f)) break; // also ends a t that is not a number (a duration of 0)
    }
    if (onComplete) onComplete();
}

Routine CorCol::DelayAction(float delay, Action action) {
    return Run(delay, TimeScaleType::NORMAL, {}, std::move(action));
}

Routine CorCol::LerpValue01(float duration, ValueUpdate valueUpdate, Action onComplete) {
    return Run(duration, TimeScaleType::NORMAL, std::move(valueUpdate), std::move(onComplete));
}

Routine CorCol::LerpValue01(float duration, Platform::Math::AnimationCurve curve, ValueUpdate valueUpdate,
                            Action onComplete) {
    return LerpValue01(duration, std::move(curve), TimeScaleType::NORMAL, std::move(valueUpdate),
                       std::move(onComplete));
}

Routine CorCol::LerpValue01(float duration, TimeScaleType timeScale, ValueUpdate valueUpdate,
                            Action onComplete) {
    return Run(duration, timeScale, std::move(valueUpdate), std::move(onComplete));
}

Routine CorCol::LerpValue01(float duration, Platform::Math::AnimationCurve curve, TimeScaleType timeScale,
                            ValueUpdate valueUpdate, Action onComplete) {
    ValueUpdate throughCurve = [curve = std::move(curve), update = std::move(valueUpdate)](float t) {
        if (update) update(curve.Evaluate(t));
    };
    return Run(duration, timeScale, std::move(throughCurve), std::move(onComplete));
}

Routine CorCol::Delay(float delay, TimeScaleType timeScale) {
    return Run(delay, timeScale, {}, {});
}

} // namespace Loomwork::Core
