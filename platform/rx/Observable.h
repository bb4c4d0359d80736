#pragma once
// Observable<T>: a stream of values that can be subscribed to. A cheap type-erased handle (one
// shared pointer) that operators return and that Subject, ReactiveProperty and the frame-driven
// sources convert to. Everything runs on the main thread and synchronously: a value reaches the
// subscribers inside the call that produced it, except for the frame-driven operators
// (DelayFrames, Delay), which deliver from the tick streams of the current engine.
//
// Callbacks take `const T&`; for Observable<Unit> a callback may also take no argument.

#include "platform/core/Time.h"
#include "platform/rx/Subscription.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Platform::Rx {

/// The payload of streams that carry only "it happened".
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

template <class T> struct Observer {
    std::function<void(const T&)> OnNext;
    std::function<void()> OnCompleted; // may be empty
};

template <class T> class Observable;

namespace Detail {

template <class T> class Source {
public:
    virtual ~Source() = default;
    virtual Subscription Subscribe(Observer<T> observer) = 0;
};

template <class T, class F> class FunctionSource final : public Source<T> {
public:
    explicit FunctionSource(F f) : _f(std::move(f)) {}
    Subscription Subscribe(Observer<T> observer) override { return _f(std::move(observer)); }

private:
    F _f;
};

/// Calls f(v), or f() when f takes no argument (handy for Unit streams).
template <class F, class T> decltype(auto) Call(F& f, const T& v) {
    if constexpr (std::is_invocable_v<F&, const T&>)
        return f(v);
    else {
        static_assert(std::is_invocable_v<F&>, "the callback must take the stream's value or nothing");
        return f();
    }
}

template <class F, class T> struct CallResult {
    using Type = typename std::conditional_t<std::is_invocable_v<F&, const T&>,
                                             std::invoke_result<F&, const T&>, std::invoke_result<F&>>::type;
};

template <class T> Subscription SubscribeTo(const std::shared_ptr<Source<T>>& source, Observer<T> observer) {
    if (!source) return {};
    return source->Subscribe(std::move(observer));
}

// Frame clock of the current engine, for the operators that deliver later (FrameStreams.cpp).
Subscription SubscribeEveryTick(std::function<void()> onTick);
double ClockNow(Clock clock);
uint64_t FrameNow();

template <class T> class TakeState;
template <class T> class DelayState;

} // namespace Detail

template <class T> class Observable {
public:
    using ValueType = T;

    /// A stream that never emits.
    Observable() = default;
    explicit Observable(std::shared_ptr<Detail::Source<T>> source) : _source(std::move(source)) {}

    /// A stream defined by its subscribe function: `Subscription(Observer<T>)`.
    template <class F> static Observable Create(F subscribe) {
        return Observable(std::make_shared<Detail::FunctionSource<T, F>>(std::move(subscribe)));
    }
    /// One value to each subscriber, then completed.
    static Observable Return(T value) {
        return Create([value = std::move(value)](Observer<T> o) {
            o.OnNext(value);
            if (o.OnCompleted) o.OnCompleted();
            return Subscription{};
        });
    }
    /// Completes at once.
    static Observable Empty() {
        return Create([](Observer<T> o) {
            if (o.OnCompleted) o.OnCompleted();
            return Subscription{};
        });
    }

    Subscription Subscribe(Observer<T> observer) const {
        return Detail::SubscribeTo(_source, std::move(observer));
    }
    template <class F> Subscription Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
        return Subscribe(Observer<T>{[f = std::move(onNext)](const T& v) mutable { Detail::Call(f, v); },
                                     std::move(onCompleted)});
    }

    Observable AsObservable() const { return *this; }

    // Operators. Each returns a new stream; subscribing to it subscribes to this one.

    /// Only the values for which `predicate` is true.
    template <class P> Observable Where(P predicate) const {
        return Create([source = _source, predicate](Observer<T> o) mutable {
            return Detail::SubscribeTo(
                source, Observer<T>{[predicate, next = std::move(o.OnNext)](const T& v) mutable {
                                        if (Detail::Call(predicate, v)) next(v);
                                    },
                                    std::move(o.OnCompleted)});
        });
    }

    /// Each value mapped through `selector`.
    template <class F> auto Select(F selector) const {
        using U = std::decay_t<typename Detail::CallResult<F, T>::Type>;
        return Observable<U>::Create([source = _source, selector](Observer<U> o) mutable {
            return Detail::SubscribeTo(
                source, Observer<T>{[selector, next = std::move(o.OnNext)](const T& v) mutable {
                                        next(Detail::Call(selector, v));
                                    },
                                    std::move(o.OnCompleted)});
        });
    }

    /// Drops values equal to the one before.
    Observable DistinctUntilChanged() const {
        return Create([source = _source](Observer<T> o) {
            return Detail::SubscribeTo(source, Observer<T>{[next = std::move(o.OnNext),
                                                            last = std::optional<T>()](const T& v) mutable {
                                                               if (last && *last == v) return;
                                                               last = v;
                                                               next(v);
                                                           },
                                                           std::move(o.OnCompleted)});
        });
    }

    /// Drops the first `count` values.
    Observable Skip(int count) const {
        return Create([source = _source, count](Observer<T> o) {
            return Detail::SubscribeTo(
                source, Observer<T>{[next = std::move(o.OnNext), left = count](const T& v) mutable {
                                        if (left > 0) {
                                            --left;
                                            return;
                                        }
                                        next(v);
                                    },
                                    std::move(o.OnCompleted)});
        });
    }

    /// The first `count` values, then completed; the subscription to this stream ends then.
    Observable Take(int count) const;
    Observable First() const { return Take(1); }
    template <class P> Observable First(P predicate) const { return Where(std::move(predicate)).Take(1); }

    /// Each value (and the completion) `frames` frames later, in the tick streams' phase.
    Observable DelayFrames(int frames) const;
    /// Each value (and the completion) `seconds` later on `clock`, checked once per frame.
    Observable Delay(float seconds, Clock clock = Clock::Scaled) const;

private:
    std::shared_ptr<Detail::Source<T>> _source;
};

namespace Detail {

template <class T> class TakeState final : public IDisposable {
public:
    TakeState(Observer<T> downstream, int count) : _downstream(std::move(downstream)), _left(count) {}

    void Next(const T& v) {
        if (_done) return;
        bool last = --_left <= 0;
        if (last) Finish();
        _downstream.OnNext(v);
        if (last && _downstream.OnCompleted) _downstream.OnCompleted();
    }
    void Completed() {
        if (_done) return;
        Finish();
        if (_downstream.OnCompleted) _downstream.OnCompleted();
    }
    /// The source's subscription, known only after it returns (a property replays during it).
    void SetUpstream(Subscription upstream) {
        _upstream = std::move(upstream);
        if (_done) _upstream.Dispose();
    }
    void Dispose() override { Finish(); }

private:
    void Finish() {
        _done = true;
        _upstream.Dispose();
    }

    Observer<T> _downstream;
    Subscription _upstream;
    int _left;
    bool _done = false;
};

/// Values waiting for a frame or a time; ticks only while something waits.
template <class T>
class DelayState final : public IDisposable, public std::enable_shared_from_this<DelayState<T>> {
public:
    DelayState(Observer<T> downstream, bool frames, double delay, Clock clock)
        : _downstream(std::move(downstream)), _frames(frames), _delay(delay), _clock(clock) {}

    void Push(const T& v) { Enqueue(Item{Now() + _delay, v}); }
    void PushCompleted() { Enqueue(Item{Now() + _delay, std::nullopt}); }
    void SetUpstream(Subscription upstream) { _upstream = std::move(upstream); }
    void Dispose() override {
        _disposed = true;
        _upstream.Dispose();
        _tick.Dispose();
        _queue.clear();
    }

private:
    struct Item {
        double Due;
        std::optional<T> Value; // empty: the completion
    };

    double Now() const { return _frames ? double(FrameNow()) : ClockNow(_clock); }

    void Enqueue(Item item) {
        if (_disposed) return;
        _queue.push_back(std::move(item));
        if (_tick.IsEmpty())
            _tick = SubscribeEveryTick([self = this->shared_from_this()] { self->OnTick(); });
    }

    void OnTick() {
        const double now = Now();
        const double slack = _frames ? 0.0 : 1e-6;
        while (!_disposed && !_queue.empty() && now + slack >= _queue.front().Due) {
            Item item = std::move(_queue.front());
            _queue.pop_front();
            if (!item.Value) {
                Dispose();
                if (_downstream.OnCompleted) _downstream.OnCompleted();
                return;
            }
            _downstream.OnNext(*item.Value);
        }
        if (_queue.empty()) {
            _tick.Dispose(); // frees this state's own reference after the tick's delivery
            _tick = {};
        }
    }

    Observer<T> _downstream;
    Subscription _upstream;
    Subscription _tick;
    std::deque<Item> _queue;
    bool _frames;
    double _delay;
    Clock _clock;
    bool _disposed = false;
};

} // namespace Detail

template <class T> Observable<T> Observable<T>::Take(int count) const {
    return Create([source = _source, count](Observer<T> o) {
        if (count <= 0) {
            if (o.OnCompleted) o.OnCompleted();
            return Subscription{};
        }
        auto state = std::make_shared<Detail::TakeState<T>>(std::move(o), count);
        state->SetUpstream(Detail::SubscribeTo(
            source, Observer<T>{[state](const T& v) { state->Next(v); }, [state] { state->Completed(); }}));
        return Subscription(state);
    });
}

template <class T> Observable<T> Observable<T>::DelayFrames(int frames) const {
    if (frames <= 0) return *this;
    return Create([source = _source, frames](Observer<T> o) {
        auto state =
            std::make_shared<Detail::DelayState<T>>(std::move(o), true, double(frames), Clock::Scaled);
        state->SetUpstream(Detail::SubscribeTo(source, Observer<T>{[state](const T& v) { state->Push(v); },
                                                                   [state] { state->PushCompleted(); }}));
        return Subscription(state);
    });
}

template <class T> Observable<T> Observable<T>::Delay(float seconds, Clock clock) const {
    return Create([source = _source, seconds, clock](Observer<T> o) {
        auto state = std::make_shared<Detail::DelayState<T>>(std::move(o), false, double(seconds), clock);
        state->SetUpstream(Detail::SubscribeTo(source, Observer<T>{[state](const T& v) { state->Push(v); },
                                                                   [state] { state->PushCompleted(); }}));
        return Subscription(state);
    });
}

} // namespace Platform::Rx
