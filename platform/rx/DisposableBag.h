#pragma once
// A set of subscriptions disposed together. Clear() disposes all and leaves the bag usable;
// Dispose() does the same and makes every later Add dispose at once. The destructor disposes what is
// left, so a bag held as a member ends its owner's subscriptions with it.

#include "platform/rx/Subscription.h"

#include <vector>

namespace Platform::Rx {

class DisposableBag final : public IDisposable {
public:
    DisposableBag() = default;
    ~DisposableBag() override;
    DisposableBag(const DisposableBag&) = delete;
    DisposableBag& operator=(const DisposableBag&) = delete;

    void Add(Subscription subscription);
    /// Disposes everything held, in the order added; the bag takes new items afterwards.
    void Clear();
    /// Disposes everything held; items added later are disposed at once.
    void Dispose() override;
    bool IsDisposed() const { return _disposed; }
    size_t Count() const { return _items.size(); }

private:
    void DisposeItems();

    std::vector<Subscription> _items;
    std::vector<Subscription> _spare; // room for the next Clear, kept empty
    bool _disposed = false;
};

} // namespace Platform::Rx
