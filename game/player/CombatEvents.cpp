#include "game/player/CombatEvents.h"

namespace Ketch::Components {

Platform::Rx::Subject<>& CombatEvents::PlayerDamaged() {
    static Platform::Rx::Subject<> subject;
    return subject;
}

Platform::Rx::Subject<>& CombatEvents::PlayerLost() {
    static Platform::Rx::Subject<> subject;
    return subject;
}

Platform::Rx::Subject<>& CombatEvents::RoundStarted() {
    static Platform::Rx::Subject<> subject;
    return subject;
}

} // namespace Ketch::Components
