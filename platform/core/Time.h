#pragma once
// The engine clocks. Scaled time stops at time scale 0; unscaled (real) time does not.
// Inside a physics step DeltaTime() returns the fixed step, as gameplay code expects.

#include <cstdint>

namespace Platform {

enum class Clock { Scaled, Unscaled };

class Time {
public:
    static constexpr float kMaxDeltaTime = 0.333f;
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    float DeltaTime() const { return _inPhysicsStep ? FixedDeltaTime() : _delta; }
    float UnscaledDeltaTime() const { return _inPhysicsStep ? FixedUnscaledDeltaTime() : _unscaledDelta; }
    double TotalTime() const { return _total; }
    double UnscaledTotalTime() const { return _unscaledTotal; }
    /// Game time of one physics step.
    float FixedDeltaTime() const { return _fixedDelta; }
    /// Real time that one physics step stands for at the current time scale.
    float FixedUnscaledDeltaTime() const {
        return _timeScale > 0.0f ? _fixedDelta / _timeScale : _fixedDelta;
    }
    double FixedTotalTime() const { return _fixedTotal; }
    /// How far game time has run towards the next physics step, 0..1 (rendering interpolation).
    float FixedStepProgress() const { return float(_accumulator / double(_fixedDelta)); }
    uint64_t FrameCount() const { return _frameCount; }
    float TimeScale() const { return _timeScale; }
    /// Clamped to 0..100.
    void SetTimeScale(float scale);
    /// A paused game's scaled time stands still whatever the time scale says, and no physics step
    /// runs; the scale set meanwhile (a slow-motion ramp, say) applies again on resuming.
    bool Paused() const { return _paused; }
    void SetPaused(bool paused);
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    bool InPhysicsStep() const { return _inPhysicsStep; }

    float Delta(Clock clock) const { return clock == Clock::Scaled ? DeltaTime() : UnscaledDeltaTime(); }
    double Total(Clock clock) const { return clock == Clock::Scaled ? TotalTime() : UnscaledTotalTime(); }

    /// Called when the scale time runs at changes: the scale, or 0 while paused (the trace listens).
    void (*OnTimeScaleChanged)(float) = nullptr;

private:
    friend class Engine;
    float _delta = 0.0f;
    float _unscaledDelta = 0.0f;
    double _total = 0.0;
    double _unscaledTotal = 0.0;
    float _fixedDelta = 0.02f;
    double _fixedTotal = 0.0;
    double _accumulator = 0.0;
    uint64_t _frameCount = 0;
    float _timeScale = 1.0f;
    bool _paused = false;
    int _targetFrameRate = 60;
    bool _inPhysicsStep = false;
};

} // namespace Platform
