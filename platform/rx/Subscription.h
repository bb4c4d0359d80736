#pragma once
// Disposables. A Subscription is a copyable handle to something that can be disposed (a stream
// subscription, a timer, a registration). Dropping the handle does NOT dispose: lifetimes are
// explicit, usually through a DisposableBag owned by whoever defines them. Main thread only.

#include <functional>
#include <memory>

namespace Platform::Rx {

class DisposableBag;

/// Dispose() must be safe to call more than once; only the first call has an effect.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<IDisposable> disposable) : _disposable(std::move(disposable)) {}

    /// A subscription that runs `onDispose` on its first Dispose().
    static Subscription FromAction(std::function<void()> onDispose);

    /// Ends it; later calls (on this or any copy) do nothing.
    void Dispose() const {
        if (_disposable) _disposable->Dispose();
    }
    /// True for a handle that refers to nothing (e.g. a subscription to a completed stream).
    bool IsEmpty() const { return !_disposable; }
    /// Hands the subscription to `bag`, which disposes it on Clear()/Dispose()/destruction.
    Subscription AddTo(DisposableBag& bag) const;

    const std::shared_ptr<IDisposable>& Disposable() const { return _disposable; }

private:
    std::shared_ptr<IDisposable> _disposable;
};

} // namespace Platform::Rx
