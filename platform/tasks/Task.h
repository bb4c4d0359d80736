#pragma once
// Task<T>: an awaitable result of asynchronous work on the main thread.
//
// A function returning Task<T> is a coroutine that starts at once (it runs up to its first wait
// inside the call) and is resumed on the main thread by whatever it waits on. `co_await task` in
// another task (or routine) waits for it and yields its value; a failure is rethrown there. An
// exception that leaves a task ends that task only: it reads as faulted (or cancelled for
// OperationCancelled) and passes to every awaiter.
//
// Ownership: the Task handle shares the result state; it does not own the coroutine. A running
// coroutine belongs to what it waits on (see WaitNode.h), so dropping every handle does not stop
// it. The frame is freed when the coroutine ends, or destroyed where it stands when its wait can
// never end (its engine shut down, the stream it waited on was destroyed); such a task reads as
// cancelled and the tasks awaiting it are destroyed the same way. A failure nobody observed (by
// awaiting, Result() or Exception()) is logged as an error when the last handle goes.
//
// A member coroutine of a behaviour is owned by it: once the behaviour is destroyed or
// deactivated after the coroutine started, the coroutine never resumes. Its frame is destroyed at
// the wait it stands on when that wait ends, and the task ends cancelled for its awaiters. So code
// after a wait may use `this` without checking that the object is still there.

#include "platform/core/Behaviour.h"
#include "platform/tasks/WaitNode.h"

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Platform::Tasks {

enum class TaskStatus { Running, Succeeded, Faulted, Cancelled };

template <class T = void> class Task;
template <class T = void> class TaskCompletionSource;

namespace Detail {

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    /// Ends the task and resumes its awaiters in the order they began waiting. The caller keeps
    /// the state alive.
    void Finish(TaskStatus status, std::exception_ptr error);
    /// Ends the task as cancelled and destroys its awaiters (they can never resume).
    void FinishAbandoned();
    /// Rethrows the failure or the cancellation, marking it observed.
    void ThrowIfFailed() {
        if (Status == TaskStatus::Faulted || Status == TaskStatus::Cancelled) {
            Observed = true;
            std::rethrow_exception(Error);
        }
    }

    TaskStatus Status = TaskStatus::Running;
    std::exception_ptr Error;
    bool Observed = false;
    List Continuations; // WaitNodes of the awaiters
};

template <class T> class TaskState final : public TaskStateBase {
public:
    std::optional<T> Value;
};

template <class T> struct StateOf { using Type = TaskState<T>; };
template <> struct StateOf<void> { using Type = TaskStateBase; };

/// Sorts a failure into faulted or cancelled.
TaskStatus StatusOfCurrentException();
/// The failure's text (what() of a std::exception).
std::string DescribeFailure(const std::exception_ptr& error);

struct TaskFinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P> void await_suspend(CoroutineHandle<P> handle) noexcept {
        P& promise = handle.promise();
        auto state = std::move(promise.StatePtr);
        TaskStatus status = promise.FinalStatus;
        std::exception_ptr error = std::move(promise.FinalError);
        handle.destroy(); // the locals go before the awaiters continue, as in a plain call
        state->Finish(status, std::move(error));
    }
    void await_resume() noexcept {}
};

/// The behaviour a member coroutine belongs to: it goes on only while that behaviour lives and
/// has not been deactivated since the coroutine started.
class TaskOwner {
public:
    void Bind(const Behaviour& owner) {
        _token = owner.Token();
        _owner = &owner;
        _deactivations = owner.Deactivations();
    }
    bool Left() const { return _token && (!_token->Target || _owner->Deactivations() != _deactivations); }

private:
    std::shared_ptr<LifeToken> _token;
    const Behaviour* _owner = nullptr;
    uint32_t _deactivations = 0;
};

template <class T> class TaskPromiseCommon : public PromiseBase {
public:
    using State = typename StateOf<T>::Type;

    TaskPromiseCommon() = default;
    /// A member coroutine of a behaviour (the compiler passes the object first) is owned by it.
    template <class Self, class... Args>
    requires std::derived_from<std::remove_cvref_t<Self>, Behaviour>
    explicit TaskPromiseCommon(Self& self, Args&...) { Owner.Bind(self); }

    SuspendNever initial_suspend() noexcept { return {}; }
    TaskFinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        FinalStatus = StatusOfCurrentException();
        FinalError = std::current_exception();
    }
    void Abandon() override {
        CoroutineHandle<> self = Self;
        auto state = std::move(StatePtr);
        self.destroy();
        state->FinishAbandoned();
    }
    /// Resumes, unless the owner has left meanwhile: then the frame is destroyed where it stands
    /// (no code after the wait runs) and the task ends cancelled for whoever awaits it.
    void Resume(CoroutineHandle<> handle) override {
        if (!Owner.Left()) {
            handle.resume();
            return;
        }
        CoroutineHandle<> self = Self;
        auto state = std::move(StatePtr);
        self.destroy();
        state->Finish(TaskStatus::Cancelled, std::make_exception_ptr(OwnerLeft()));
    }
    bool RunAsPart(void (*fn)(void*), void* context) override {
        if (Owner.Left()) return false;
        fn(context);
        return true;
    }

    std::shared_ptr<State> StatePtr = std::allocate_shared<State>(FrameStoreAllocator<State>());
    TaskStatus FinalStatus = TaskStatus::Succeeded;
    std::exception_ptr FinalError;
    CoroutineHandle<> Self;
    TaskOwner Owner;
};

template <class T> class TaskPromise final : public TaskPromiseCommon<T> {
public:
    using TaskPromiseCommon<T>::TaskPromiseCommon;
    Task<T> get_return_object();
    template <class U = T>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { this->StatePtr->Value.emplace(std::forward<U>(value)); }
};

template <> class TaskPromise<void> final : public TaskPromiseCommon<void> {
public:
    using TaskPromiseCommon<void>::TaskPromiseCommon;
    Task<void> get_return_object();
    void return_void() {}
};

/// `co_await task`: joins the task's awaiters; with a token, cancellation ends only the wait.
template <class T> class TaskAwaiter final : public WaitNode {
public:
    using State = typename StateOf<T>::Type;
    TaskAwaiter(std::shared_ptr<State> state, CancellationToken token)
        : WaitNode(std::move(token)), _state(std::move(state)) {}

    bool await_ready() { return CancelledAlready() || !_state || _state->Status != TaskStatus::Running; }
    template <class P> void await_suspend(CoroutineHandle<P> handle) {
        Suspend(handle);
        _state->Continuations.PushBack(*this);
    }
    T await_resume() {
        Check();
        if constexpr (std::is_void_v<T>) {
            if (_state) _state->ThrowIfFailed();
        } else {
            if (!_state) throw std::logic_error("Awaited an empty task");
            _state->ThrowIfFailed();
            if constexpr (std::is_copy_constructible_v<T>)
                return *_state->Value;
            else
                return std::move(*_state->Value);
        }
    }

private:
    std::shared_ptr<State> _state;
};

} // namespace Detail

template <class T> class Task {
public:
    using promise_type = Detail::TaskPromise<T>;
    using State = typename Detail::StateOf<T>::Type;

    /// An empty task reads as completed (with no value).
    Task() = default;
    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

    TaskStatus Status() const { return _state ? _state->Status : TaskStatus::Succeeded; }
    /// Ended in any way (succeeded, faulted or cancelled).
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCancelled() const { return Status() == TaskStatus::Cancelled; }

    /// The value of a succeeded task; rethrows a failure (OperationCancelled for a cancelled task);
    /// std::logic_error while it runs.
    decltype(auto) Result() const {
        if (_state && _state->Status == TaskStatus::Running)
            throw std::logic_error("The task is still running");
        if constexpr (std::is_void_v<T>) {
            if (_state) _state->ThrowIfFailed();
        } else {
            if (!_state) throw std::logic_error("The task is empty");
            _state->ThrowIfFailed();
            return static_cast<const T&>(*_state->Value);
        }
    }
    /// The failure (null unless faulted or cancelled); marks it observed.
    std::exception_ptr Exception() const {
        if (!_state) return nullptr;
        _state->Observed = true;
        return _state->Error;
    }

    Detail::TaskAwaiter<T> operator co_await() const { return {_state, {}}; }
    /// Awaits this task until `token` is cancelled; the task itself goes on.
    Detail::TaskAwaiter<T> WithCancellation(CancellationToken token) const {
        return {_state, std::move(token)};
    }

    /// The same task without its value.
    operator Task<>() const requires(!std::is_void_v<T>) {
        return Task<>(std::shared_ptr<Detail::TaskStateBase>(_state));
    }

    template <class U>
    requires(!std::is_void_v<T> && std::is_convertible_v<U&&, T>) static Task FromResult(U&& value) {
        auto state = std::allocate_shared<State>(Detail::FrameStoreAllocator<State>());
        state->Value.emplace(std::forward<U>(value));
        state->Status = TaskStatus::Succeeded;
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::allocate_shared<State>(Detail::FrameStoreAllocator<State>());
        try {
            std::rethrow_exception(error);
        } catch (...) {
            state->Status = Detail::StatusOfCurrentException();
        }
        state->Error = std::move(error);
        return Task(std::move(state));
    }
    static Task Cancelled() { return FromException(std::make_exception_ptr(OperationCancelled())); }

    const std::shared_ptr<State>& StatePtr() const { return _state; }

private:
    std::shared_ptr<State> _state;
};

inline Task<> CompletedTask() {
    return {};
}

template <class T> Task<T> Detail::TaskPromise<T>::get_return_object() {
    this->Self = CoroutineHandle<TaskPromise>::from_promise(*this);
    return Task<T>(this->StatePtr);
}

inline Task<void> Detail::TaskPromise<void>::get_return_object() {
    this->Self = CoroutineHandle<TaskPromise>::from_promise(*this);
    return Task<void>(this->StatePtr);
}

/// A task completed by hand (bridges callbacks into tasks). Move-only; destroying it before it
/// completes means the task can never complete: it is abandoned (see Task).
template <class T> class TaskCompletionSource {
public:
    using State = typename Detail::StateOf<T>::Type;

    TaskCompletionSource() : _state(std::allocate_shared<State>(Detail::FrameStoreAllocator<State>())) {}
    ~TaskCompletionSource() {
        if (_state && _state->Status == TaskStatus::Running) {
            auto state = _state;
            state->FinishAbandoned();
        }
    }
    TaskCompletionSource(TaskCompletionSource&&) noexcept = default;
    TaskCompletionSource& operator=(TaskCompletionSource&&) = delete;
    TaskCompletionSource(const TaskCompletionSource&) = delete;

    Task<T> GetTask() const { return Task<T>(_state); }

    template <class U>
    requires(!std::is_void_v<T> && std::is_convertible_v<U&&, T>) bool TrySetResult(U&& value) {
        if (!Open()) return false;
        _state->Value.emplace(std::forward<U>(value));
        Finish(TaskStatus::Succeeded, nullptr);
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (!Open()) return false;
        Finish(TaskStatus::Succeeded, nullptr);
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (!Open()) return false;
        TaskStatus status;
        try {
            std::rethrow_exception(error);
        } catch (...) {
            status = Detail::StatusOfCurrentException();
        }
        Finish(status, std::move(error));
        return true;
    }
    bool TrySetCancelled() { return TrySetException(std::make_exception_ptr(OperationCancelled())); }

private:
    bool Open() const { return _state && _state->Status == TaskStatus::Running; }
    void Finish(TaskStatus status, std::exception_ptr error) {
        auto state = _state;
        state->Finish(status, std::move(error));
    }

    std::shared_ptr<State> _state;
};

} // namespace Platform::Tasks
