#include "game/player/CPlayerMovement.h"
// Placeholder bodies so the game links while the real implementation is written.

namespace Ketch::Components {

void CPlayerMovement::OnComponentCreation() {}
void CPlayerMovement::Describe(Platform::Assets::Fields<CPlayerMovement>&) {}
void CCharacterMovementRC::OnComponentCreation() {}
void CCharacterMovementRC::Describe(Platform::Assets::Fields<CCharacterMovementRC>&) {}

} // namespace Ketch::Components
