#include "framework/core/CorCol.h"

#include "platform/core/Engine.h"

namespace Loomwork::Core {

using Platform::Tasks::Routine;

Routine CorCol::Run(float duration, TimeScaleType timeScale, ValueUpdate report, Action onComplete) {
    Platform::Tasks::TimedSteps steps(duration, ToStepClock(timeScale));
    do {
        const float t = steps.Advance();
        if (report) report(t);
        co_await steps.Wait();
    } while (!steps.Done());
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
