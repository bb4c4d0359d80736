#pragma once

#include "platform/tasks/TimedSteps.h"

namespace Loomwork::Core {

/// Which clock a timed routine counts and how often it steps: the framework's names for the
/// platform's step clocks (Platform::Tasks::StepClock).
enum class TimeScaleType : int {
    NORMAL = int(Platform::Tasks::StepClock::Scaled),                // scaled frame time, once per frame
    UNSCALED = int(Platform::Tasks::StepClock::Unscaled),            // unscaled frame time, once per frame
    FIXED = int(Platform::Tasks::StepClock::Fixed),                  // physics step game time, per step
    FIXED_UNSCALED = int(Platform::Tasks::StepClock::FixedUnscaled), // physics step real time, per step
};

constexpr Platform::Tasks::StepClock ToStepClock(TimeScaleType clock) {
    return Platform::Tasks::StepClock(int(clock));
}

} // namespace Loomwork::Core
