#include "game/player/CPlayerCamHelper.h"
// Placeholder bodies so the game links while the real implementation is written.

namespace Ketch::Components {

void CPlayerCamHelper::Describe(Platform::Assets::Fields<CPlayerCamHelper>&) {}

} // namespace Ketch::Components
