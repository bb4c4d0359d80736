#pragma once
// What the player's combat tells the application layer, which sits above this folder: damage
// taken (the vibration) and the end of the death sequence (the lost round). Process-wide streams,
// like the round streams of the event hub, called synchronously in subscription order.

#include "platform/rx/Subject.h"

namespace Ketch::Components {

class CombatEvents {
public:
    /// The player's character took damage (not while invulnerable).
    static Platform::Rx::Subject<>& PlayerDamaged();
    /// The player's death sequence is over: the round is lost.
    static Platform::Rx::Subject<>& PlayerLost();
};

} // namespace Ketch::Components
