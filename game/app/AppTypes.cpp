#include "game/app/AppTypes.h"

#include "game/app/MConfig.h"
#include "game/app/MData.h"

namespace Ketch::AppManagers {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<MConfig>();
    registry.Add<MData>();
}

} // namespace Ketch::AppManagers
