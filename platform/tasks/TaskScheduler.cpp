#include "platform/tasks/TaskScheduler.h"

#include <stdexcept>

namespace Platform::Tasks {

using Detail::ListHook;
using Detail::ScheduledWait;

TaskScheduler::TaskScheduler(Engine& engine) : _engine(engine) {
    _end.Marker = _cursor.Marker = true;
    _engine.AddSystem(this, kTasksOrder);
}

TaskScheduler::~TaskScheduler() {
    OnShutdown();
    _engine.RemoveSystem(this);
}

TaskScheduler& TaskScheduler::Current() {
    if (!Engine::HasCurrent()) throw std::logic_error("No engine is running to resume the wait");
    return Of(Engine::Current());
}

void TaskScheduler::Run(Detail::List& list) {
    if (list.Empty() || _end.Linked()) return; // not re-entered: the markers are in use
    // A cursor walks the list, so resumed code may add, remove or destroy any wait on the way;
    // `_end` keeps the waits begun during this pass for the next one.
    list.PushBack(_end);
    _cursor.InsertAfter(list.Head());
    while (_cursor.Next() != &_end) {
        ListHook* node = _cursor.Next();
        _cursor.InsertAfter(*node);
        auto* wait = static_cast<ScheduledWait*>(node);
        bool ready = wait->Ready(_engine);
        if (_cursor.Prev() != node) continue; // its coroutine was stopped while deciding
        if (!ready) continue;
        node->Unlink();
        if (wait->_readyError)
            wait->FireWithError(std::move(wait->_readyError));
        else
            wait->Fire();
    }
    _cursor.Unlink();
    _end.Unlink();
}

void TaskScheduler::AbandonAll(Detail::List& list) {
    while (ListHook* node = list.FirstEntry()) {
        node->Unlink();
        static_cast<ScheduledWait*>(node)->Abandon();
    }
}

void TaskScheduler::OnShutdown() {
    AbandonAll(_tick);
    AbandonAll(_physics);
}

} // namespace Platform::Tasks
