#pragma once
// Timed frame routines for waits and 0..1 interpolations. Each returns a routine that does nothing
// until it is started on a behaviour (Platform::Tasks::StartRoutine) or awaited by another routine;
// stopping it, or deactivating the behaviour, ends it without its completion action.
//
// Stepping: t starts at 0; each step adds (the step's time on the chosen clock) / duration to t,
// reports t (or curve(t)), then waits one frame (or one physics step for the FIXED clocks); while t
// is below 1 it steps again, otherwise the completion runs. So the first report comes at once, the
// completion one wait after the last report, and t is not clamped (the last report is usually a
// little above 1). With a duration of 0 it reports once and completes after one wait. A clock that
// stands still (time scale 0 on the scaled clocks) keeps it running without progress.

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
