#include "game/opponents/CFinishZone.h"

#include "platform/assets/References.h"

namespace Ketch::Components {

void CFinishZone::OnComponentCreation() {
    if (!ZoneCollider)
        if (auto* collider = GetComponent<Platform::Physics::Collider>())
            ZoneCollider = Platform::Ref<Platform::Physics::Collider>(collider);
}

void CFinishZone::Describe(Platform::Assets::Fields<CFinishZone>& f) {
    f.Field("ZoneCollider", &CFinishZone::ZoneCollider)
        .Field("FountainsDuration", &CFinishZone::FountainsDuration)
        .Field("MoneyFountainsPS", &CFinishZone::MoneyFountainsPS);
}

} // namespace Ketch::Components
