#pragma once
// Frame routines: step-by-step coroutines owned by a behaviour.
//
//   Routine Blink(Light& light) {
//       for (;;) { light.Toggle(); co_await Delay(0.5f, Clock::Unscaled); }
//   }
//   RoutineHandle h = StartRoutine(*this, Blink(light));   // runs at once up to its first wait
//   h.Stop();
//
// A Routine does nothing until it is started (StartRoutine) or awaited by another routine
// (`co_await Child()` runs the child as a step of the parent and stops with it). It waits with
// the same awaitables as tasks (NextFrame, NextPhysicsStep, Delay, WaitUntil, FirstValue, a Task).
// Stopping it, or deactivating or destroying its behaviour, ends it where it stands: the frame is
// destroyed, no exception reaches its code, nothing after its current wait runs. A routine that
// stops itself (or deactivates its own behaviour) ends at its next wait. An exception that leaves a
// routine ends it and is logged as an error naming the behaviour's type; a cancelled wait ends it
// quietly.

#include "platform/core/Behaviour.h"
#include "platform/tasks/WaitNode.h"

#include <memory>
#include <utility>
#include <vector>

namespace Platform::Tasks {

class Routine;
class RoutineHandle;

namespace Detail {

class RoutineSet;

/// One started routine and everything it awaits.
class RoutineControl final : public std::enable_shared_from_this<RoutineControl> {
public:
    void Stop();
    bool Running() const { return !_ended; }
    /// Runs `fn(context)` as part of this routine: a stop requested meanwhile waits for its end.
    void Run(void (*fn)(void*), void* context);
    void Ended() { End(false); }

    Behaviour* OwnerBehaviour = nullptr;
    RoutineSet* Set = nullptr;
    CoroutineHandle<> Root;

private:
    void End(bool destroyFrame);

    int _executing = 0;
    bool _stopRequested = false;
    bool _ended = false;
};

class RoutinePromise final : public PromiseBase {
public:
    Routine get_return_object();
    SuspendAlways initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        CoroutineHandle<> await_suspend(CoroutineHandle<RoutinePromise> handle) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;

    void Abandon() override;
    void Resume(CoroutineHandle<> handle) override;
    bool RunAsPart(void (*fn)(void*), void* context) override;

    RoutineControl* Control = nullptr;
    CoroutineHandle<> Parent; // the routine awaiting this one; empty for the root
    std::exception_ptr Error;
};

/// The behaviour's attachment: its running routines.
class RoutineSet final : public BehaviourAttachment {
public:
    ~RoutineSet() override;
    void OnOwnerDeactivated() override { StopAll(); }
    void StopAll();
    void Add(std::shared_ptr<RoutineControl> control) { _running.push_back(std::move(control)); }
    void Remove(RoutineControl* control);
    size_t Count() const { return _running.size(); }

private:
    std::vector<std::shared_ptr<RoutineControl>> _running;
    std::vector<std::shared_ptr<RoutineControl>> _stopping; // StopAll's copy, kept for its room
};

} // namespace Detail

class Routine {
public:
    using promise_type = Detail::RoutinePromise;

    Routine() = default;
    explicit Routine(CoroutineHandle<promise_type> handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return bool(_handle); }
    CoroutineHandle<promise_type> Release() { return std::exchange(_handle, {}); }

    /// Inside another routine: runs this one as a step of it.
    struct Awaiter {
        CoroutineHandle<promise_type> Child;
        bool await_ready() const noexcept { return !Child; }
        CoroutineHandle<> await_suspend(CoroutineHandle<promise_type> parent) noexcept {
            Child.promise().Parent = parent;
            Child.promise().Control = parent.promise().Control;
            return Child;
        }
        void await_resume() const {
            if (Child && Child.promise().Error) std::rethrow_exception(Child.promise().Error);
        }
    };
    Awaiter operator co_await() const& noexcept { return {_handle}; }

private:
    void Reset() {
        if (_handle) std::exchange(_handle, {}).destroy();
    }
    CoroutineHandle<promise_type> _handle;
};

/// A started routine. Copies refer to the same routine; all are safe after it ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<Detail::RoutineControl> control) : _control(std::move(control)) {}
    void Stop() const {
        if (_control) _control->Stop();
    }
    bool IsRunning() const { return _control && _control->Running(); }

private:
    std::shared_ptr<Detail::RoutineControl> _control;
};

/// Runs `routine` on `owner` at once up to its first wait. An inactive owner cannot run routines:
/// a warning is logged and the routine is dropped unrun.
RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
/// Stops every routine running on `owner`.
void StopAllRoutines(Behaviour& owner);

} // namespace Platform::Tasks
