#include "platform/tasks/Task.h"

#include "platform/core/Log.h"

#include <string>

namespace Platform::Tasks::Detail {

std::string DescribeFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

TaskStateBase::~TaskStateBase() {
    if (Status == TaskStatus::Faulted && !Observed && Error)
        Log::Error("Unobserved task failure: " + DescribeFailure(Error));
}

void TaskStateBase::Finish(TaskStatus status, std::exception_ptr error) {
    Status = status;
    Error = std::move(error);
    while (ListHook* n = Continuations.FirstEntry()) {
        n->Unlink();
        static_cast<WaitNode*>(n)->Fire();
    }
}

void TaskStateBase::FinishAbandoned() {
    Status = TaskStatus::Cancelled;
    Error = std::make_exception_ptr(OperationCancelled());
    while (ListHook* n = Continuations.FirstEntry()) {
        n->Unlink();
        static_cast<WaitNode*>(n)->Abandon();
    }
}

TaskStatus StatusOfCurrentException() {
    try {
        throw;
    } catch (const OperationCancelled&) {
        return TaskStatus::Cancelled;
    } catch (...) {
        return TaskStatus::Faulted;
    }
}

} // namespace Platform::Tasks::Detail
