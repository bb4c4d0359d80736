#pragma once
// The one stepping rule of timed waits and 0..1 interpolations (frame routines, UI tweens, the
// fade overlay): t starts at 0; each step adds the step's time on the chosen clock divided by the
// duration, the caller reports t, then waits one step (the next frame, or the next physics step on
// the fixed clocks); while t is below 1 it steps again. So the first report comes at once, the end
// one wait after the last report, and t is not clamped (the last report is usually a little above
// 1). A duration of 0 or less reports 1 once and ends after one wait. A clock that stands still
// (time scale 0 on the scaled clocks) keeps it going without progress.
//
//   TimedSteps steps(duration, StepClock::Unscaled);
//   do { report(steps.Advance()); co_await steps.Wait(token); } while (!steps.Done());

#include "platform/tasks/Awaitables.h"

namespace Platform::Tasks {

/// Which time a timed step counts and how often it steps.
enum class StepClock : int {
    Scaled = 0,        // scaled frame time, once per frame
    Unscaled = 1,      // unscaled frame time, once per frame
    Fixed = 2,         // the physics step's game time, once per physics step
    FixedUnscaled = 3, // the physics step's real time, once per physics step
};

class TimedSteps {
public:
    TimedSteps(float duration, StepClock clock) : _duration(duration), _clock(clock) {}

    /// This step: t grows by the step's time / duration (to 1 at once without a duration).
    float Advance();
    /// t reached 1 (or is not a number).
    bool Done() const { return !(_t < 1.0f); }
    float T() const { return _t; }
    /// The wait between two steps.
    Detail::NextStepWait Wait(CancellationToken token = {}) const {
        return Detail::NextStepWait(_clock == StepClock::Fixed || _clock == StepClock::FixedUnscaled,
                                    std::move(token));
    }

private:
    float _duration;
    StepClock _clock;
    float _t = 0.0f;
};

} // namespace Platform::Tasks
