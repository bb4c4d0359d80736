#include "platform/tasks/CancellationToken.h"

#include "platform/tasks/FrameStore.h"

namespace Platform::Tasks {

namespace Detail {

namespace {
// A user callback. It keeps itself alive while registered, so dropping the returned handle does
// not unregister it.
class CallbackNode final : public CancelNode, public Rx::IDisposable {
public:
    explicit CallbackNode(std::function<void()> callback) : _callback(std::move(callback)) {}
    void Arm(std::shared_ptr<CallbackNode> self) { _self = std::move(self); }

    void OnCancelled() override {
        auto self = std::move(_self);
        auto callback = std::move(_callback);
        _callback = nullptr;
        if (callback) callback();
    }
    void OnDetached() override {
        _callback = nullptr;
        auto self = std::move(_self);
    }
    void Dispose() override {
        Unlink();
        _callback = nullptr;
        auto self = std::move(_self);
    }

private:
    std::function<void()> _callback;
    std::shared_ptr<CallbackNode> _self;
};
} // namespace

CancelState::~CancelState() {
    for (auto& link : Links)
        link.Dispose();
    while (ListHook* n = Callbacks.FirstEntry()) {
        n->Unlink();
        static_cast<CancelNode*>(n)->OnDetached();
    }
}

void CancelState::Cancel() {
    if (Cancelled) return;
    Cancelled = true;
    // Each callback leaves the list before it runs, so callbacks may register, unregister or
    // cancel freely.
    while (ListHook* n = Callbacks.FirstEntry()) {
        n->Unlink();
        static_cast<CancelNode*>(n)->OnCancelled();
    }
}

} // namespace Detail

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCancelled();
}

Rx::Subscription CancellationToken::Register(std::function<void()> callback) const {
    if (!_state) return {};
    if (_state->Cancelled) {
        if (callback) callback();
        return {};
    }
    auto node = std::make_shared<Detail::CallbackNode>(std::move(callback));
    node->Arm(node);
    _state->Callbacks.PushBack(*node);
    return Rx::Subscription(node);
}

void CancellationToken::RegisterNode(Detail::CancelNode& node) const {
    if (_state && !_state->Cancelled) _state->Callbacks.PushBack(node);
}

CancellationTokenSource::CancellationTokenSource()
    : _state(std::allocate_shared<Detail::CancelState>(Detail::FrameStoreAllocator<Detail::CancelState>())) {}

CancellationTokenSource
CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    CancellationTokenSource source;
    std::weak_ptr<Detail::CancelState> weak = source._state;
    for (const CancellationToken& token : tokens) {
        if (token.IsCancellationRequested()) {
            source.Cancel();
            break;
        }
        if (!token.CanBeCancelled()) continue;
        source._state->Links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        }));
    }
    return source;
}

void CancellationTokenSource::Cancel() {
    auto keep = _state; // a callback may drop the last handle to this source
    keep->Cancel();
}

} // namespace Platform::Tasks
