#pragma once
// What tasks and routines wait on. Every wait takes an optional CancellationToken: cancelling it
// ends the wait at once with OperationCancelled thrown at the co_await. A token cancelled before
// the wait begins throws without waiting. The frame waits need a running engine (std::logic_error
// otherwise) and resume from its task scheduler.
//
//   co_await NextFrame();                       // the tick phase of the next frame
//   co_await NextPhysicsStep();                 // the next physics step
//   co_await Delay(0.5f, Clock::Unscaled);      // real time; scaled time stands still at time scale 0
//   co_await WaitUntil([&] { return ready; });  // checked now, then once per frame
//   int v = co_await FirstValue(subject);       // the next value of a stream

#include "platform/rx/Observable.h"
#include "platform/tasks/TaskScheduler.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace Platform::Tasks {

namespace Detail {

/// The next frame (tick phase) or the next physics step.
class NextStepWait final : public ScheduledWait {
public:
    NextStepWait(bool physics, CancellationToken token)
        : ScheduledWait(std::move(token)), _physics(physics) {}
    bool await_ready() { return CancelledAlready(); }
    template <class P> void await_suspend(CoroutineHandle<P> handle) {
        TaskScheduler& scheduler = TaskScheduler::Current();
        _stamp = Stamp(scheduler.GetEngine());
        Suspend(handle);
        if (_physics)
            scheduler.WaitForPhysicsStep(*this);
        else
            scheduler.WaitForTick(*this);
    }
    void await_resume() { Check(); }
    bool Ready(Engine& engine) override { return Stamp(engine) > _stamp; }

private:
    // Physics time grows before each step runs, so a wait begun inside a step skips that step.
    double Stamp(Engine& engine) const {
        const Time& time = engine.GetTime();
        return _physics ? time.FixedTotalTime() : double(time.FrameCount());
    }

    bool _physics;
    double _stamp = 0.0;
};

class DelayWait final : public ScheduledWait {
public:
    DelayWait(float seconds, Clock clock, CancellationToken token)
        : ScheduledWait(std::move(token)), _seconds(seconds), _clock(clock) {}
    bool await_ready() { return CancelledAlready() || !(_seconds > 0.0f); }
    template <class P> void await_suspend(CoroutineHandle<P> handle) {
        TaskScheduler& scheduler = TaskScheduler::Current();
        _due = scheduler.GetEngine().GetTime().Total(_clock) + double(_seconds);
        Suspend(handle);
        scheduler.WaitForTick(*this);
    }
    void await_resume() { Check(); }
    bool Ready(Engine& engine) override { return engine.GetTime().Total(_clock) + 1e-6 >= _due; }

private:
    float _seconds;
    Clock _clock;
    double _due = 0.0;
};

class WaitUntilWait final : public ScheduledWait {
public:
    WaitUntilWait(std::function<bool()> predicate, CancellationToken token)
        : ScheduledWait(std::move(token)), _predicate(std::move(predicate)) {}
    bool await_ready() { return CancelledAlready() || _predicate(); }
    template <class P> void await_suspend(CoroutineHandle<P> handle) {
        TaskScheduler& scheduler = TaskScheduler::Current();
        Suspend(handle);
        scheduler.WaitForTick(*this);
    }
    void await_resume() { Check(); }
    bool Ready(Engine&) override {
        bool ready = false;
        struct Context {
            WaitUntilWait* Self;
            bool* Ready;
        } context{this, &ready};
        // Runs as part of the waiting routine, so a routine stopped by its own predicate ends
        // only after the predicate returns.
        const bool ran = Owner().RunAsPart(
            [](void* p) {
                auto& c = *static_cast<Context*>(p);
                try {
                    *c.Ready = c.Self->_predicate();
                } catch (...) {
                    c.Self->_readyError = std::current_exception();
                    *c.Ready = true;
                }
            },
            &context);
        return ready || !ran; // an owner that left ends the wait, and with it the task
    }

private:
    std::function<bool()> _predicate;
};

/// Owned by the stream's subscription callbacks: when the stream drops them without a value, the
/// wait can never end.
template <class T> class FirstValueWait;
template <class T> struct StreamLink {
    explicit StreamLink(FirstValueWait<T>* wait) : Wait(wait) {}
    StreamLink(const StreamLink&) = delete;
    StreamLink& operator=(const StreamLink&) = delete;
    FirstValueWait<T>* Wait;
    ~StreamLink() {
        if (Wait) Wait->StreamGone();
    }
};

template <class T> class FirstValueWait final : public WaitNode {
public:
    FirstValueWait(Rx::Observable<T> stream, CancellationToken token)
        : WaitNode(std::move(token)), _stream(std::move(stream)) {}
    ~FirstValueWait() { LeaveSource(); }

    bool await_ready() { return CancelledAlready(); }
    template <class P> bool await_suspend(CoroutineHandle<P> handle) {
        auto link = std::make_shared<StreamLink<T>>(this);
        _link = link.get();
        _subscribing = true;
        _subscription = _stream.Subscribe(Rx::Observer<T>{[link](const T& v) {
                                                              if (link->Wait) link->Wait->OnValue(v);
                                                          },
                                                          [link] {
                                                              if (link->Wait) link->Wait->OnEnd();
                                                          }});
        link.reset(); // a stream that kept nothing is gone already
        _subscribing = false;
        if (_value || _endError) {
            LeaveSource();
            return false; // the value came during the subscription: go on at once
        }
        Suspend(handle);
        if (_gone) {
            Abandon(); // nothing will ever come; this frame is destroyed
            return true;
        }
        return true;
    }
    T await_resume() {
        Check();
        if (_endError) std::rethrow_exception(_endError);
        return std::move(*_value);
    }

    void OnValue(const T& v) {
        _value.emplace(v);
        Finish();
    }
    void OnEnd() {
        _endError = std::make_exception_ptr(std::runtime_error("The stream completed without a value"));
        Finish();
    }
    void StreamGone() {
        _link = nullptr;
        if (_subscribing)
            _gone = true;
        else
            Abandon();
    }

protected:
    void LeaveSource() override {
        if (_link) _link->Wait = nullptr;
        _link = nullptr;
        _subscription.Dispose();
    }

private:
    void Finish() {
        if (_link) _link->Wait = nullptr;
        _link = nullptr;
        if (_subscribing) return; // await_suspend goes on by itself
        LeaveSource();
        Fire();
    }

    Rx::Observable<T> _stream;
    Rx::Subscription _subscription;
    StreamLink<T>* _link = nullptr;
    std::optional<T> _value;
    std::exception_ptr _endError;
    bool _subscribing = false;
    bool _gone = false;
};

} // namespace Detail

inline Detail::NextStepWait NextFrame(CancellationToken token = {}) {
    return Detail::NextStepWait(false, std::move(token));
}

inline Detail::NextStepWait NextPhysicsStep(CancellationToken token = {}) {
    return Detail::NextStepWait(true, std::move(token));
}

/// Ends once `seconds` have passed on `clock` (checked in the tick phase); 0 or less goes on at once.
inline Detail::DelayWait Delay(float seconds, Clock clock = Clock::Scaled, CancellationToken token = {}) {
    return Detail::DelayWait(seconds, clock, std::move(token));
}
inline Detail::DelayWait Delay(float seconds, CancellationToken token) {
    return Detail::DelayWait(seconds, Clock::Scaled, std::move(token));
}

/// Ends when `predicate` is true: checked at once, then once per frame in the tick phase. A
/// predicate that throws ends the wait with its exception.
template <class Predicate>
Detail::WaitUntilWait WaitUntil(Predicate predicate, CancellationToken token = {}) {
    return Detail::WaitUntilWait(std::function<bool()>(std::move(predicate)), std::move(token));
}

/// The next value of `stream` (a property gives its current value at once). A stream that
/// completes first throws std::runtime_error; one that is destroyed first abandons the wait.
template <class T> auto FirstValue(Rx::Observable<T> stream, CancellationToken token = {}) {
    return Detail::FirstValueWait<T>(std::move(stream), std::move(token));
}
/// The same for a subject or property, named as an lvalue.
template <class Stream>
requires requires(const Stream& s) {
    s.AsObservable();
}
auto FirstValue(const Stream& stream, CancellationToken token = {}) {
    using T = typename decltype(stream.AsObservable())::ValueType;
    return Detail::FirstValueWait<T>(stream.AsObservable(), std::move(token));
}

} // namespace Platform::Tasks
