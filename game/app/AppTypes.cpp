#include "game/app/AppTypes.h"

#include "game/app/AppCore.h"
#include "game/app/AppLoader.h"
#include "game/app/AppParameters.h"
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
    registry.Add<AppParameters>();
    registry.Add<AppCore>();
    registry.Add<AppLoader>();
    registry.Add<PreloadOperation>();
    registry.Add<OpenMainMenuOperation>();
}

} // namespace Ketch::AppManagers
