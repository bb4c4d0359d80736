#include "platform/tasks/TimedSteps.h"

#include "platform/core/Engine.h"

namespace Platform::Tasks {

float TimedSteps::Advance() {
    if (!(_duration > 0.0f)) return _t = 1.0f;
    const Time& time = GameTime();
    float step = time.DeltaTime();
    switch (_clock) {
    case StepClock::Scaled:
        step = time.DeltaTime();
        break;
    case StepClock::Unscaled:
        step = time.UnscaledDeltaTime();
        break;
    case StepClock::Fixed:
        step = time.FixedDeltaTime();
        break;
    case StepClock::FixedUnscaled:
        step = time.FixedUnscaledDeltaTime();
        break;
    }
    return _t += step / _duration;
}

} // namespace Platform::Tasks
