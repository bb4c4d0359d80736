#include "platform/rx/DisposableBag.h"

namespace Platform::Rx {

namespace {
class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}
    void Dispose() override {
        if (!_action) return;
        auto action = std::move(_action);
        _action = nullptr;
        action();
    }

private:
    std::function<void()> _action;
};
} // namespace

Subscription Subscription::FromAction(std::function<void()> onDispose) {
    return Subscription(std::make_shared<ActionDisposable>(std::move(onDispose)));
}

Subscription Subscription::AddTo(DisposableBag& bag) const {
    bag.Add(*this);
    return *this;
}

DisposableBag::~DisposableBag() {
    DisposeItems();
}

void DisposableBag::Add(Subscription subscription) {
    if (subscription.IsEmpty()) return;
    if (_disposed) {
        subscription.Dispose();
        return;
    }
    _items.push_back(std::move(subscription));
}

void DisposableBag::Clear() {
    DisposeItems();
}

void DisposableBag::Dispose() {
    _disposed = true;
    DisposeItems();
}

void DisposableBag::DisposeItems() {
    // Disposing may add to or clear this bag again; work on what was there when we started. The
    // two lists trade places and both keep their room, so a bag filled and cleared again and
    // again (a show, a state) allocates nothing after the first time.
    while (!_items.empty()) {
        std::vector<Subscription> items = std::move(_spare);
        items.clear();
        items.swap(_items);
        for (auto& item : items)
            item.Dispose();
        items.clear();
        _spare = std::move(items);
    }
}

} // namespace Platform::Rx
