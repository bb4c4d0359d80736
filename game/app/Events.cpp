#include "game/app/Events.h"

#include "game/player/CombatEvents.h"
#include "platform/core/Trace.h"

namespace Ketch::AppManagers {

namespace {
struct Hub {
    Platform::Rx::Subject<> roundStarted, winConditionReached, loseConditionReached;
    Platform::Rx::Subject<bool> roundFinished;

    Hub() {
        // The trace sees each event first; it lives as long as the hub.
        auto trace = [](const char* name) {
            return [name] {
                if (Platform::Trace::IsOpen()) Platform::Trace::Write({{"type", "event"}, {"name", name}});
            };
        };
        roundStarted.Subscribe(trace("RoundStarted"));
        winConditionReached.Subscribe(trace("WinConditionReached"));
        loseConditionReached.Subscribe(trace("LoseConditionReached"));
        roundFinished.Subscribe([](bool won) {
            if (Platform::Trace::IsOpen())
                Platform::Trace::Write({{"type", "event"}, {"name", "RoundFinished"}, {"won", won}});
        });
        // The player's view lives below this layer and waits for the first round.
        roundStarted.Subscribe([] { Components::CombatEvents::RoundStarted().OnNext(); });
        // The player's death sequence lives below this layer and ends in the lose condition.
        Components::CombatEvents::PlayerLost().Subscribe([this] { loseConditionReached.OnNext(); });
    }
};

Hub& TheHub() {
    static Hub hub;
    return hub;
}
} // namespace

Platform::Rx::Subject<>& Events::RoundStarted() {
    return TheHub().roundStarted;
}
Platform::Rx::Subject<bool>& Events::RoundFinished() {
    return TheHub().roundFinished;
}
Platform::Rx::Subject<>& Events::WinConditionReached() {
    return TheHub().winConditionReached;
}
Platform::Rx::Subject<>& Events::LoseConditionReached() {
    return TheHub().loseConditionReached;
}

} // namespace Ketch::AppManagers
