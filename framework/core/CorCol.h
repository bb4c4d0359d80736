#pragma once
// Timed frame routines for waits and 0..1 interpolations. Each returns a routine that does nothing
// until it is started on a behaviour (Platform::Tasks::StartRoutine) or awaited by another routine;
// stopping it, or deactivating the behaviour, ends it without its completion action.
//
// Stepping is Platform::Tasks::TimedSteps (the same as the UI tweens and the fade overlay): t is
// reported (or curve(t)) once at once and then after every frame (or physics step on the FIXED
// clocks) until it reaches 1; the completion runs one wait after the last report. With a duration
// of 0 or less it reports 1 once and completes after one wait.

#include "framework/core/TimeScaleType.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tasks/Routine.h"

#include <functional>

namespace Loomwork::Core {

class CorCol {
public:
    using ValueUpdate = std::function<void(float)>;
    using Action = std::function<void()>;

    /// Waits `delay` seconds of scaled time, then calls `action` (if given).
    static Platform::Tasks::Routine DelayAction(float delay, Action action);
    /// Reports t on scaled frame time, then calls `onComplete` (if given).
    static Platform::Tasks::Routine LerpValue01(float duration, ValueUpdate valueUpdate,
                                                Action onComplete = {});
    /// Reports curve(t) on scaled frame time.
    static Platform::Tasks::Routine LerpValue01(float duration, Platform::Math::AnimationCurve curve,
                                                ValueUpdate valueUpdate, Action onComplete = {});
    /// Reports t on the given clock.
    static Platform::Tasks::Routine LerpValue01(float duration, TimeScaleType timeScale,
                                                ValueUpdate valueUpdate, Action onComplete = {});
    /// Reports curve(t) on the given clock.
    static Platform::Tasks::Routine LerpValue01(float duration, Platform::Math::AnimationCurve curve,
                                                TimeScaleType timeScale, ValueUpdate valueUpdate,
                                                Action onComplete = {});
    /// Waits `delay` seconds on the given clock.
    static Platform::Tasks::Routine Delay(float delay, TimeScaleType timeScale);

private:
    static Platform::Tasks::Routine Run(float duration, TimeScaleType timeScale, ValueUpdate report,
                                        Action onComplete);
};

} // namespace Loomwork::Core
