#pragma once
// The per-engine owner of waits on the frame loop: tasks and routines waiting for the next frame, a
// delay or a condition (checked in the tick phase) or for the next physics step. A service made on first use
// and a system that runs after the behaviours and the frame streams of each phase. Waits are checked in the
// order they began; a wait that begins while the scheduler runs is checked from the next pass. At shutdown
// every wait is abandoned: the waiting coroutines are destroyed without resuming.

#include "platform/core/Engine.h"
#include "platform/tasks/WaitNode.h"

namespace Platform::Tasks {

/// Tasks run after the frame streams of each phase.
inline constexpr int kTasksOrder = 200;

class TaskScheduler;

namespace Detail {
/// A wait that the scheduler checks once per pass.
class ScheduledWait : public WaitNode {
public:
    using WaitNode::WaitNode;
    /// True when the wait is over (may run user code; may set an error to resume with).
    virtual bool Ready(Engine& engine) = 0;

protected:
    ~ScheduledWait() = default;
    friend class Platform::Tasks::TaskScheduler;
    std::exception_ptr _readyError;
};
} // namespace Detail

class TaskScheduler final : public EngineSystem {
public:
    explicit TaskScheduler(Engine& engine);
    ~TaskScheduler() override;

    static TaskScheduler& Of(Engine& engine) { return engine.Get<TaskScheduler>(); }
    /// The current engine's scheduler; throws std::logic_error when no engine runs.
    static TaskScheduler& Current();

    Engine& GetEngine() const { return _engine; }
    void WaitForTick(Detail::ScheduledWait& wait) { _tick.PushBack(wait); }
    void WaitForPhysicsStep(Detail::ScheduledWait& wait) { _physics.PushBack(wait); }

    void OnPhysicsStep(float) override { Run(_physics); }
    void OnTick() override { Run(_tick); }
    void OnShutdown() override;

private:
    void Run(Detail::List& list);
    static void AbandonAll(Detail::List& list);

    Engine& _engine;
    Detail::List _tick;
    Detail::List _physics;
    Detail::ListHook _end, _cursor; // markers of the pass in progress
};

} // namespace Platform::Tasks
