#pragma once
// Subject<T>: a stream that its owner pushes values into. Subscribers are called synchronously, in
// subscription order. A subscriber added during a delivery does not get that value. Disposing any
// subscription during a delivery is safe: a disposed subscriber is not called again. Delivery does
// not allocate or copy the subscriber list; disposed entries are compacted after the outermost
// delivery ends. An exception thrown by a subscriber ends that delivery and reaches the caller of
// OnNext. Destroying the subject drops its subscribers without calling them.

#include "platform/rx/Observable.h"

#include <vector>

namespace Platform::Rx {

namespace Detail {

template <class T>
class SubjectCore final : public Source<T>, public std::enable_shared_from_this<SubjectCore<T>> {
public:
    ~SubjectCore() override {
        for (auto& node : _nodes)
            node->Detach();
    }

    Subscription Subscribe(Observer<T> observer) override {
        if (_terminated) return {};
        if (_completed) {
            if (observer.OnCompleted) observer.OnCompleted();
            return {};
        }
        auto node = std::make_shared<Node>(this, std::move(observer));
        _nodes.push_back(node);
        ++_live;
        return Subscription(std::move(node));
    }

    void OnNext(const T& value) {
        if (_completed || _terminated || _live == 0) return;
        auto keep = this->shared_from_this(); // a subscriber may destroy the owner of this subject
        Delivery delivery(*this);
        const size_t count = _nodes.size(); // later subscribers wait for the next value
        for (size_t i = 0; i < count && !_terminated; ++i) {
            Node& node = *_nodes[i];
            if (!node.Disposed && node.Callbacks.OnNext) node.Callbacks.OnNext(value);
        }
    }

    void OnCompleted() {
        if (_completed || _terminated) return;
        _completed = true;
        auto keep = this->shared_from_this();
        Delivery delivery(*this);
        const size_t count = _nodes.size();
        for (size_t i = 0; i < count && !_terminated; ++i) {
            Node& node = *_nodes[i];
            if (node.Disposed) continue;
            MarkDead(node);
            if (node.Callbacks.OnCompleted) node.Callbacks.OnCompleted();
        }
    }

    bool IsCompleted() const { return _completed; }
    bool HasObservers() const { return _live > 0; }
    size_t ObserverCount() const { return size_t(_live); }

    /// Drops every subscriber without calling it; the stream stays usable.
    void DropAll() {
        auto keep = this->shared_from_this();
        for (auto& node : _nodes)
            if (!node->Disposed) MarkDead(*node);
        if (_depth == 0) Compact();
    }
    /// The owner is gone: drop everything and refuse new subscribers.
    void Terminate() {
        _terminated = true;
        DropAll();
    }

private:
    struct Node final : IDisposable {
        Node(SubjectCore* owner, Observer<T> callbacks) : Owner(owner), Callbacks(std::move(callbacks)) {}
        void Dispose() override {
            if (Disposed || !Owner) return;
            Owner->NodeDisposed(*this);
        }
        void Detach() {
            Owner = nullptr;
            Disposed = true;
        }
        /// Frees the callbacks (and what they capture); never while they may be running.
        void Release() {
            Observer<T> dropped = std::move(Callbacks);
            Callbacks = {};
        }
        SubjectCore* Owner;
        Observer<T> Callbacks;
        bool Disposed = false;
    };

    struct Delivery {
        explicit Delivery(SubjectCore& core) : Core(core) { ++Core._depth; }
        ~Delivery() {
            if (--Core._depth == 0 && Core._dead > 0) Core.Compact();
        }
        SubjectCore& Core;
    };

    void MarkDead(Node& node) {
        node.Disposed = true;
        --_live;
        ++_dead;
    }

    void NodeDisposed(Node& node) {
        MarkDead(node);
        if (_depth > 0) return; // compacted when the delivery ends
        auto keep = this->shared_from_this();
        node.Owner = nullptr;
        node.Release();
        // Amortised: the entry itself goes once enough have died.
        if (_dead * 2 >= int(_nodes.size())) Compact();
    }

    void Compact() {
        if (_compacting) return;
        _compacting = true;
        // Releasing callbacks runs destructors that may dispose or subscribe again; loop until quiet.
        // The dead are gathered at the tail and released where they stand (no scratch list: a
        // subject compacts once per owner, often, and must not allocate for it); a subscriber added
        // meanwhile goes after them and stays.
        while (_dead > 0 && _depth == 0) {
            size_t w = 0;
            for (size_t r = 0; r < _nodes.size(); ++r)
                if (!_nodes[r]->Disposed) {
                    if (w != r) std::swap(_nodes[w], _nodes[r]);
                    ++w;
                }
            const size_t end = _nodes.size();
            _dead = 0;
            for (size_t i = w; i < end; ++i) {
                Node& node = *_nodes[i];
                node.Owner = nullptr;
                node.Release();
            }
            _nodes.erase(_nodes.begin() + ptrdiff_t(w), _nodes.begin() + ptrdiff_t(end));
        }
        _compacting = false;
    }

    std::vector<std::shared_ptr<Node>> _nodes;
    int _live = 0;
    int _dead = 0;
    int _depth = 0;
    bool _completed = false;
    bool _terminated = false;
    bool _compacting = false;
};

} // namespace Detail

template <class T = Unit> class Subject {
public:
    Subject() : _core(std::make_shared<Detail::SubjectCore<T>>()) {}
    ~Subject() {
        if (_core) _core->Terminate();
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&& other) noexcept {
        if (this != &other) {
            if (_core) _core->Terminate();
            _core = std::move(other._core);
        }
        return *this;
    }

    void OnNext(const T& value) { _core->OnNext(value); }
    void OnNext() requires std::is_same_v<T, Unit> { _core->OnNext(Unit{}); }
    /// Tells the subscribers the stream has ended; later values are ignored and late subscribers
    /// are told at once.
    void OnCompleted() { _core->OnCompleted(); }
    bool HasObservers() const { return _core->HasObservers(); }
    bool IsCompleted() const { return _core->IsCompleted(); }

    Observable<T> AsObservable() const { return Observable<T>(_core); }
    operator Observable<T>() const { return AsObservable(); }

    Subscription Subscribe(Observer<T> observer) const { return _core->Subscribe(std::move(observer)); }
    template <class F> Subscription Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
    }

    /// Drops every subscriber without calling it (engine shutdown).
    void DropObservers() { _core->DropAll(); }

private:
    std::shared_ptr<Detail::SubjectCore<T>> _core;
};

} // namespace Platform::Rx
