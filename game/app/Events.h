#pragma once
// The game-wide hub of the four round streams. They exist for the whole process and call their
// subscribers synchronously, in subscription order; raising one returns after every subscriber
// ran. Each event is also written to the trace.

#include "platform/rx/Subject.h"

namespace Ketch::AppManagers {

class Events {
public:
    static Platform::Rx::Subject<>& RoundStarted();
    /// True when the round was won.
    static Platform::Rx::Subject<bool>& RoundFinished();
    static Platform::Rx::Subject<>& WinConditionReached();
    static Platform::Rx::Subject<>& LoseConditionReached();
};

} // namespace Ketch::AppManagers
