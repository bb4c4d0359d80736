#pragma once
// Developer shortcuts: while enabled, Space forces a win and Return a loss.

#include "framework/core/ecs/BaseSystem.h"
#include "framework/core/ecs/System.h"
#include "platform/assets/Fields.h"

namespace Ketch::Systems {

class STempRoundEnd : public Loomwork::Core::ECS::System<STempRoundEnd, Loomwork::Core::ECS::BaseSystem> {
public:
    static void Describe(Platform::Assets::Fields<STempRoundEnd>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
};

} // namespace Ketch::Systems
