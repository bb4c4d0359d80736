#pragma once
// Cancellation. A CancellationTokenSource is the switch; its CancellationToken is what waits take.
// Cancel() runs every registered callback at once, in registration order, on the calling (main)
// thread; a wait that is cancelled resumes its task at once with OperationCancelled. Both types are
// cheap shared handles; a default CancellationToken is never cancelled.

#include "platform/rx/Subscription.h"
#include "platform/tasks/IntrusiveList.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Platform::Tasks {

class OperationCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled"; }
};

/// How a behaviour's own coroutine ends once the behaviour is gone or deactivated (Task.h).
class OwnerLeft : public OperationCancelled {};

namespace Detail {

/// A registration kept inside its owner (awaiters use this; no allocation).
class CancelNode : public ListHook {
public:
    virtual void OnCancelled() = 0;
    /// The token's state is gone without cancelling.
    virtual void OnDetached() {}

protected:
    ~CancelNode() = default;
};

struct CancelState {
    ~CancelState();
    void Cancel();

    bool Cancelled = false;
    List Callbacks;
    std::vector<Rx::Subscription> Links; // registrations on the tokens this source is linked to
};

} // namespace Detail

class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return _state && _state->Cancelled; }
    bool CanBeCancelled() const { return _state != nullptr; }
    /// Throws OperationCancelled when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    /// Calls `callback` once when cancellation is requested (at once if it already was).
    /// Dispose the result to unregister; dropping it keeps the registration.
    Rx::Subscription Register(std::function<void()> callback) const;

    /// For awaiters: links `node` until cancellation or until it unlinks itself. The token must
    /// not be cancelled yet.
    void RegisterNode(Detail::CancelNode& node) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancelState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::CancelState> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    /// A source that is also cancelled when any of `tokens` is.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);

    void Cancel();
    bool IsCancellationRequested() const { return _state->Cancelled; }
    CancellationToken Token() const { return CancellationToken(_state); }

private:
    std::shared_ptr<Detail::CancelState> _state;
};

} // namespace Platform::Tasks
