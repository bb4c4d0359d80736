#include "game/app/STempRoundEnd.h"

#include "game/app/Events.h"
#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"

namespace Ketch::Systems {

using namespace Platform;

Tasks::Task<> STempRoundEnd::OnSystemEnable() {
    Rx::EveryTick()
        .Where([] { return Engine::Current().GetInput().KeyDown(Key::Space); })
        .Subscribe([] { AppManagers::Events::WinConditionReached().OnNext(); })
        .AddTo(LifetimeDisposables);
    Rx::EveryTick()
        .Where([] { return Engine::Current().GetInput().KeyDown(Key::Return); })
        .Subscribe([] { AppManagers::Events::LoseConditionReached().OnNext(); })
        .AddTo(LifetimeDisposables);
    co_return;
}

} // namespace Ketch::Systems
