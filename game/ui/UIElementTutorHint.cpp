#include "game/ui/UIElementTutorHint.h"

#include "game/ui/TutorSteps.h"
#include "platform/core/Engine.h"
#include "platform/tasks/Awaitables.h"

namespace Ketch::UI {

void UIElementTutorHint::OnActivate() {
    _tutorDisposables.Clear();
    BeforeLoop();
    RunSequence(*this, Loop()).AddTo(_tutorDisposables);
}

Platform::Tasks::Routine UIElementTutorHint::Loop() {
    const Platform::Time& time = Platform::GameTime();
    for (;;) {
        const auto frame = time.FrameCount();
        co_await LoopOnce();
        // A pass that took no frame (nothing to move) must not spin within one frame forever.
        if (time.FrameCount() == frame) co_await Platform::Tasks::NextFrame();
    }
}

} // namespace Ketch::UI
