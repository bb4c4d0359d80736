#pragma once
// What the player's combat tells the application layer, which sits above this folder: damage
// taken (the vibration) and the end of the death sequence (the lost round); and the one round
// event this folder needs from above, handed down by the event hub. Process-wide streams, like
// the round streams of the event hub, called synchronously in subscription order.

#include "platform/rx/Subject.h"

namespace Ketch::Components {

class CombatEvents {
public:
    /// The player's character took damage (not while invulnerable).
    static Platform::Rx::Subject<>& PlayerDamaged();
    /// The player's death sequence is over: the round is lost.
    static Platform::Rx::Subject<>& PlayerLost();
    /// The event hub's round start, passed on by the hub as one of its subscribers.
    static Platform::Rx::Subject<>& RoundStarted();
};

} // namespace Ketch::Components
