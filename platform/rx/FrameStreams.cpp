#include "platform/rx/FrameStreams.h"

namespace Platform::Rx {

FrameStreams::FrameStreams(Engine& engine) : _engine(engine) {
    _engine.AddSystem(this, kFrameStreamsOrder);
}

FrameStreams::~FrameStreams() {
    _engine.RemoveSystem(this);
}

void FrameStreams::OnShutdown() {
    _tick.DropObservers();
    _lateTick.DropObservers();
    _physicsStep.DropObservers();
}

namespace {

using StreamOf = Observable<Unit> (FrameStreams::*)() const;

Observable<Unit> EngineStream(StreamOf stream) {
    // Resolved at subscription, so one stream value works across engines (tests make many).
    return Observable<Unit>::Create([stream](Observer<Unit> o) {
        if (!Engine::HasCurrent()) return Subscription{};
        return (FrameStreams::Of(Engine::Current()).*stream)().Subscribe(std::move(o));
    });
}

constexpr double kTimeSlack = 1e-6;

class TimerState final : public IDisposable {
public:
    TimerState(Observer<Unit> downstream, double period, Clock clock, bool repeat)
        : _downstream(std::move(downstream)), _period(period), _clock(clock), _repeat(repeat),
          _due(Detail::ClockNow(clock) + period) {}

    void Start(std::shared_ptr<TimerState> self) {
        _tick = Detail::SubscribeEveryTick([self = std::move(self)] { self->OnTick(); });
    }
    void Dispose() override {
        _done = true;
        _tick.Dispose();
    }

private:
    void OnTick() {
        if (_done) return;
        const double now = Detail::ClockNow(_clock);
        if (now + kTimeSlack < _due) return;
        if (!_repeat) {
            Dispose();
            _downstream.OnNext(Unit{});
            if (_downstream.OnCompleted) _downstream.OnCompleted();
            return;
        }
        _due = _period > 0.0 && _due + _period > now + kTimeSlack ? _due + _period : now + _period;
        _downstream.OnNext(Unit{});
    }

    Observer<Unit> _downstream;
    Subscription _tick;
    double _period;
    Clock _clock;
    bool _repeat;
    bool _done = false;
    double _due;
};

Observable<Unit> MakeTimer(float seconds, Clock clock, bool repeat) {
    return Observable<Unit>::Create([seconds, clock, repeat](Observer<Unit> o) {
        auto state = std::make_shared<TimerState>(std::move(o), double(seconds), clock, repeat);
        state->Start(state);
        return Subscription(state);
    });
}

} // namespace

Observable<Unit> EveryTick() {
    static const Observable<Unit> stream = EngineStream(&FrameStreams::Tick);
    return stream;
}

Observable<Unit> EveryLateTick() {
    static const Observable<Unit> stream = EngineStream(&FrameStreams::LateTick);
    return stream;
}

Observable<Unit> EveryPhysicsStep() {
    static const Observable<Unit> stream = EngineStream(&FrameStreams::PhysicsStep);
    return stream;
}

Observable<Unit> Timer(float seconds, Clock clock) {
    return MakeTimer(seconds, clock, false);
}

Observable<Unit> Interval(float seconds, Clock clock) {
    return MakeTimer(seconds, clock, true);
}

namespace Detail {

Subscription SubscribeEveryTick(std::function<void()> onTick) {
    if (!Engine::HasCurrent()) return {};
    return FrameStreams::Of(Engine::Current())
        .Tick()
        .Subscribe(Observer<Unit>{[f = std::move(onTick)](const Unit&) { f(); }, {}});
}

double ClockNow(Clock clock) {
    return Engine::HasCurrent() ? Engine::Current().GetTime().Total(clock) : 0.0;
}

uint64_t FrameNow() {
    return Engine::HasCurrent() ? Engine::Current().GetTime().FrameCount() : 0;
}

} // namespace Detail

} // namespace Platform::Rx
