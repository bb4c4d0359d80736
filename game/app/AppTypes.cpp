#include "game/app/AppTypes.h"

#include "game/app/MAds.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/ShowRateUsOperation.h"

namespace Ketch::AppManagers {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<MConfig>();
    registry.Add<MData>();
    registry.Add<MAds>();
    registry.Add<AdsNetworkController>();
    registry.Add<ShowRateUsOperation>();
}

} // namespace Ketch::AppManagers
