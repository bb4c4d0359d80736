#include "platform/tasks/Combinators.h"

#include "platform/core/Log.h"

namespace Platform::Tasks {

namespace {
// Nobody awaits a fire-and-forget task, so a cancellation is as unobserved as a fault: both are
// logged, or a stopped show or system start would vanish without a trace (also one that ended
// because the behaviour running it left).
Task<> Observe(Task<> task) {
    try {
        co_await task;
    } catch (...) {
        Log::Error("Unobserved task failure: " + Detail::DescribeFailure(std::current_exception()));
    }
}
} // namespace

void RunParallel(Task<> task) {
    if (task.IsCompletedSuccessfully()) return;
    Observe(std::move(task));
}

} // namespace Platform::Tasks
