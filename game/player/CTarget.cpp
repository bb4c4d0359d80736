#include "game/player/CTarget.h"

namespace Ketch::Components {

void CTargeting::Describe(Platform::Assets::Fields<CTargeting>& f) {
    f.Field("TargetGroupsIndexes", &CTargeting::TargetGroupsIndexes)
        .Field("ShootingRange", &CTargeting::ShootingRange)
        .Field("CheckWalls", &CTargeting::CheckWalls)
        .Field("WallsMask", &CTargeting::WallsMask)
        .Field("StoreVisibleTargets", &CTargeting::StoreVisibleTargets);
}

} // namespace Ketch::Components
