#pragma once
// Streams driven by the frame loop of the current engine (never by threads). Each engine gets its
// own FrameStreams, a service created on first use and a system that runs right after the
// behaviours of each phase and before the task scheduler. Subscriptions to these streams are dropped when the
// engine shuts down.

#include "platform/core/Engine.h"
#include "platform/rx/Subject.h"

namespace Platform::Rx {

/// Frame streams run before tasks in every phase.
inline constexpr int kFrameStreamsOrder = 100;

class FrameStreams final : public EngineSystem {
public:
    explicit FrameStreams(Engine& engine);
    ~FrameStreams() override;

    static FrameStreams& Of(Engine& engine) { return engine.Get<FrameStreams>(); }

    Observable<Unit> Tick() const { return _tick; }
    Observable<Unit> LateTick() const { return _lateTick; }
    Observable<Unit> PhysicsStep() const { return _physicsStep; }

    void OnPhysicsStep(float) override { _physicsStep.OnNext(); }
    void OnTick() override { _tick.OnNext(); }
    void OnLateTick() override { _lateTick.OnNext(); }
    void OnShutdown() override;

private:
    Engine& _engine;
    Subject<Unit> _tick;
    Subject<Unit> _lateTick;
    Subject<Unit> _physicsStep;
};

/// Once per frame after the OnTick handlers.
Observable<Unit> EveryTick();
/// Once per frame after the OnLateTick handlers.
Observable<Unit> EveryLateTick();
/// Once per physics step after the OnPhysicsStep handlers.
Observable<Unit> EveryPhysicsStep();
/// One value `seconds` after subscribing (checked once per frame, in the tick phase), then completed.
/// The scaled clock stands still at time scale 0.
Observable<Unit> Timer(float seconds, Clock clock = Clock::Scaled);
/// A value every `seconds` after subscribing, at most one per frame (periods missed in one long
/// frame are skipped); every frame for a period of 0.
Observable<Unit> Interval(float seconds, Clock clock = Clock::Scaled);

} // namespace Platform::Rx
