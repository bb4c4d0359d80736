#pragma once
// Joining tasks and starting them without awaiting.

#include "platform/tasks/Task.h"

#include <vector>

namespace Platform::Tasks {

/// Ends when every task has ended. Then it rethrows the first failure in the order given (a fault
/// before a cancellation), or yields the values in that order. Cancelling `token` ends only the
/// wait (with OperationCancelled); the tasks go on.
template <class T>
Task<std::conditional_t<std::is_void_v<T>, void, std::vector<T>>> WhenAll(std::vector<Task<T>> tasks,
                                                                          CancellationToken token = {}) {
    std::exception_ptr failure;
    bool faulted = false;
    for (const Task<T>& task : tasks) {
        try {
            co_await task.WithCancellation(token);
        } catch (const OperationCancelled&) {
            if (token.IsCancellationRequested()) throw;
            if (!failure) failure = std::current_exception();
        } catch (...) {
            if (!faulted) failure = std::current_exception();
            faulted = true;
        }
    }
    if (failure) std::rethrow_exception(failure);
    if constexpr (std::is_void_v<T>) {
        co_return;
    } else {
        std::vector<T> values;
        values.reserve(tasks.size());
        for (const Task<T>& task : tasks)
            values.push_back(task.Result());
        co_return values;
    }
}

/// Tasks of any value types; ends when all have ended (see above).
template <class... Ts> Task<> WhenAll(Task<Ts>... tasks) {
    return WhenAll(std::vector<Task<>>{Task<>(std::move(tasks))...});
}
template <class... Ts> Task<> WhenAll(CancellationToken token, Task<Ts>... tasks) {
    return WhenAll(std::vector<Task<>>{Task<>(std::move(tasks))...}, std::move(token));
}

/// Fire and forget: returns at once; the task runs on. If it fails or is cancelled, the failure is
/// logged as an error "Unobserved task failure: <what>".
void RunParallel(Task<> task);
template <class T>
requires(!std::is_void_v<T>) void RunParallel(Task<T> task) {
    RunParallel(Task<>(std::move(task)));
}

} // namespace Platform::Tasks
