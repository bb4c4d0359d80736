#pragma once
// The machinery shared by every wait. Ownership rule: a suspended coroutine belongs to the thing it
// waits on (a scheduler list, a stream subscription, the task it awaits). That owner either fires
// the wait (the coroutine resumes) or abandons it (the coroutine can never resume, so its frame is
// destroyed where it stands: its locals are destroyed and no code after the wait runs). A
// cancellation token is a second way to end the wait, never an owner.

#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Coroutine.h"
#include "platform/tasks/FrameStore.h"

#include <exception>
#include <type_traits>

namespace Platform::Tasks::Detail {

/// What every promise in this module offers to the waits.
class PromiseBase {
public:
    // Every coroutine frame of a task or routine comes from the frame store (FrameStore.h).
    static void* operator new(std::size_t size) { return TakeBlock(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { GiveBlock(frame, size); }

    /// The wait this coroutine is suspended on can never end: destroy it.
    virtual void Abandon() = 0;
    /// Resumes the coroutine (routines track that they are running).
    virtual void Resume(CoroutineHandle<> handle) { handle.resume(); }
    /// Runs user code that belongs to this coroutine's wait (a WaitUntil predicate). False when
    /// the coroutine's owner has gone, so the code was not run: the wait should end.
    virtual bool RunAsPart(void (*fn)(void*), void* context) {
        fn(context);
        return true;
    }

protected:
    ~PromiseBase() = default;
};

class WaitNode : public ListHook {
public:
    WaitNode() = default;
    explicit WaitNode(CancellationToken token) : _token(std::move(token)) {}
    ~WaitNode() { _cancel.Unlink(); }

    /// The source's event: resume the waiting coroutine. The source has unlinked this node.
    /// `this` is gone when it returns.
    void Fire() {
        _cancel.Unlink();
        _owner->Resume(_handle);
    }
    void FireWithError(std::exception_ptr error) {
        _error = std::move(error);
        Fire();
    }
    /// The source goes away without firing. `this` is gone when it returns.
    void Abandon() {
        _cancel.Unlink();
        _owner->Abandon();
    }
    PromiseBase& Owner() const { return *_owner; }

protected:
    /// Leaves the source without firing (on cancellation). The default leaves the list.
    virtual void LeaveSource() { Unlink(); }

    /// For await_ready: a token cancelled before the wait ends it at once.
    bool CancelledAlready() {
        if (_token.IsCancellationRequested()) _cancelled = true;
        return _cancelled;
    }
    template <class P> void Suspend(CoroutineHandle<P> handle) {
        static_assert(std::is_base_of_v<PromiseBase, P>, "waits of this module work inside Task and Routine");
        _handle = handle;
        _owner = &handle.promise();
        if (_token.CanBeCancelled()) _token.RegisterNode(_cancel);
    }
    /// For await_resume.
    void Check() const {
        if (_cancelled) throw OperationCancelled();
        if (_error) std::rethrow_exception(_error);
    }

private:
    struct CancelHook final : CancelNode {
        explicit CancelHook(WaitNode& node) : Node(node) {}
        void OnCancelled() override {
            Node.LeaveSource();
            Node._cancelled = true;
            Node._owner->Resume(Node._handle);
        }
        WaitNode& Node;
    };

    CancellationToken _token;
    CancelHook _cancel{*this};
    CoroutineHandle<> _handle;
    PromiseBase* _owner = nullptr;
    std::exception_ptr _error;
    bool _cancelled = false;
};

} // namespace Platform::Tasks::Detail
