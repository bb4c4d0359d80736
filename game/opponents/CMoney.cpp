#include "game/opponents/CMoney.h"

namespace Ketch::Components {

void CMoney::Describe(Platform::Assets::Fields<CMoney>& f) {
    f.Field("MoneyAmount", &CMoney::MoneyAmount)
        .Field("PickUpRange", &CMoney::PickUpRange)
        .Field("PullHeight", &CMoney::PullHeight)
        .Field("PullHeightOffset", &CMoney::PullHeightOffset)
        .Field("PullTime", &CMoney::PullTime)
        .Field("PoolVariant", &CMoney::PoolVariant)
        .Field("ActivationCollider", &CMoney::ActivationCollider)
        .Field("PickUpFxTemplate", &CMoney::PickUpFxTemplate);
}

} // namespace Ketch::Components
