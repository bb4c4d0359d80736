#include "platform/tasks/Routine.h"

#include "platform/core/Log.h"
#include "platform/tasks/Task.h"

#include <algorithm>

namespace Platform::Tasks {

namespace Detail {

namespace {
void ResumeHandle(void* address) {
    CoroutineHandle<>::from_address(address).resume();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// RoutineControl

void RoutineControl::Stop() {
    if (_ended) return;
    if (_executing > 0) {
        _stopRequested = true; // destroying a running frame is not possible; end at its next wait
        return;
    }
    End(true);
}

void RoutineControl::Run(void (*fn)(void*), void* context) {
    auto keep = shared_from_this();
    ++_executing;
    fn(context);
    --_executing;
    if (_executing == 0 && _stopRequested && !_ended) End(true);
}

void RoutineControl::End(bool destroyFrame) {
    if (_ended) return;
    _ended = true;
    auto keep = shared_from_this();
    CoroutineHandle<> root = std::exchange(Root, {});
    if (RoutineSet* set = std::exchange(Set, nullptr)) set->Remove(this);
    if (destroyFrame && root) root.destroy(); // nested routines go with the frames that await them
}

// ---------------------------------------------------------------------------------------------
// RoutinePromise

Routine RoutinePromise::get_return_object() {
    return Routine(CoroutineHandle<RoutinePromise>::from_promise(*this));
}

CoroutineHandle<>
RoutinePromise::FinalAwaiter::await_suspend(CoroutineHandle<RoutinePromise> handle) noexcept {
    RoutinePromise& promise = handle.promise();
    if (promise.Parent) return promise.Parent; // the parent's co_await frees this frame
    if (promise.Control) promise.Control->Ended();
    handle.destroy();
    return NoopCoroutine();
}

void RoutinePromise::unhandled_exception() noexcept {
    if (Parent) {
        Error = std::current_exception(); // rethrown at the parent's co_await
        return;
    }
    if (StatusOfCurrentException() == TaskStatus::Cancelled) return;
    Behaviour* owner = Control ? Control->OwnerBehaviour : nullptr;
    std::string text = "Routine of " + (owner ? owner->TypeQualifiedName() : std::string("a behaviour")) +
                       " failed: " + DescribeFailure(std::current_exception());
    Log::Error(text, owner);
}

void RoutinePromise::Abandon() {
    Control->Stop();
}

void RoutinePromise::Resume(CoroutineHandle<> handle) {
    Control->Run(&ResumeHandle, handle.address());
}

bool RoutinePromise::RunAsPart(void (*fn)(void*), void* context) {
    Control->Run(fn, context);
    return true;
}

// ---------------------------------------------------------------------------------------------
// RoutineSet

RoutineSet::~RoutineSet() {
    auto running = std::move(_running);
    _running.clear();
    for (auto& control : running) {
        control->Set = nullptr;
        control->Stop();
    }
}

void RoutineSet::StopAll() {
    // A copy (stopping removes from the set), in room kept between calls: a deactivation in play
    // allocates nothing.
    auto running = std::move(_stopping);
    running.assign(_running.begin(), _running.end());
    for (auto& control : running)
        control->Stop();
    running.clear();
    _stopping = std::move(running);
}

void RoutineSet::Remove(RoutineControl* control) {
    std::erase_if(_running, [&](const std::shared_ptr<RoutineControl>& c) { return c.get() == control; });
}

} // namespace Detail

RoutineHandle StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.IsValid()) return {};
    if (!owner.IsActive()) {
        Log::Warning("A routine cannot start on " + owner.TypeQualifiedName() + ": it is not active", &owner);
        return {};
    }
    auto& slot = owner.RoutineSlot();
    if (!slot) slot = std::make_unique<Detail::RoutineSet>();
    auto* set = dynamic_cast<Detail::RoutineSet*>(slot.get());
    if (!set) {
        Log::Error("A routine cannot start on " + owner.TypeQualifiedName() + ": its routine slot is taken",
                   &owner);
        return {};
    }
    auto control =
        std::allocate_shared<Detail::RoutineControl>(Detail::FrameStoreAllocator<Detail::RoutineControl>());
    auto handle = routine.Release();
    handle.promise().Control = control.get();
    control->Root = handle;
    control->OwnerBehaviour = &owner;
    control->Set = set;
    set->Add(control);
    control->Run(&Detail::ResumeHandle, handle.address());
    return RoutineHandle(control);
}

void StopAllRoutines(Behaviour& owner) {
    if (auto* set = dynamic_cast<Detail::RoutineSet*>(owner.RoutineSlot().get())) set->StopAll();
}

} // namespace Platform::Tasks
