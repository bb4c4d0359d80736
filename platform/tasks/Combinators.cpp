#include "platform/tasks/Combinators.h"

#include "platform/core/Log.h"

namespace Platform::Tasks {

namespace {
Task<> Observe(Task<> task) {
    try {
        co_await task;
    } catch (const OperationCancelled&) {
    } catch (...) {
        Log::Error("Unobserved task failure: " + Detail::DescribeFailure(std::current_exception()));
    }
}
} // namespace

void RunParallel(Task<> task) {
    if (task.IsCompletedSuccessfully() || task.IsCancelled()) return;
    Observe(std::move(task));
}

} // namespace Platform::Tasks
