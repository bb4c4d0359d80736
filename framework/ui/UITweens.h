#pragma once
// Awaitable 0..1 interpolations and waits for UI motion. They step by Platform::Tasks::TimedSteps,
// as the timed routines of CorCol do (t grows by the step's time / duration, is reported, then one
// frame or physics step passes; the last report is at or above 1), but as tasks, so show/hide code
// can await them and end them with a cancellation token. Cancelling ends the wait at once with
// OperationCancelled.

#include "framework/core/TimeScaleType.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"

#include <functional>
#include <vector>

namespace Loomwork::Core::UI {

/// Reports t (0 < t, last report >= 1) once per frame over `duration` seconds of `clock`.
/// A duration of 0 or less reports 1 once and ends after one frame.
Platform::Tasks::Task<> Lerp01(float duration, TimeScaleType clock, std::function<void(float)> update,
                               Platform::Tasks::CancellationToken token = {});
/// Waits `seconds` of `clock`, stepping like Lerp01.
Platform::Tasks::Task<> WaitSeconds(float seconds, TimeScaleType clock,
                                    Platform::Tasks::CancellationToken token = {});
/// Awaits every task, then calls `then` (not called when a task failed or was cancelled).
Platform::Tasks::Task<> AfterAll(std::vector<Platform::Tasks::Task<>> tasks, std::function<void()> then);

/// An ease over 0..1.
using UIEase = std::function<float(float)>;

/// The UI's own ease-in-out shape, on 0..1: the fallback while no other source is installed.
float UIEaseInOut(float t);

/// Where UI scales take their ease-in-out from. The framework knows no curve presets, so the game
/// installs a source for its shared one; a source may return an empty ease (no preset), and an
/// empty source restores the fallback.
void SetUIEaseInOutSource(std::function<UIEase()> source);
/// The ease for one animation, taken once when it starts: the installed source's, else the fallback.
UIEase CurrentUIEaseInOut();

} // namespace Loomwork::Core::UI
