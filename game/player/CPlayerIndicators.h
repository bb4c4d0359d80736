#pragma once
// The player's two indicators, the movement arrow under the feet and the health bar over the head,
// and the streams that fade them in and out (ESPlayerIndicators).

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/rx/Subject.h"
#include "platform/ui/Canvas.h"

namespace Ketch::Components {

class CPlayerIndicators : public Loomwork::Core::ECS::EntityComponent<CPlayerIndicators> {
public:
    Platform::Ref<Platform::UI::CanvasGroup> HealthBarCG;
    float HBFadeDuration = 0.3f; // real s
    Platform::Ref<Platform::Render::SpriteRenderer> MovementIndicatorSR;
    float MIFadeDuration = 0.5f; // real s
    Platform::Rx::Subject<> ShowMI;
    Platform::Rx::Subject<> HideMI;
    Platform::Rx::Subject<> ShowHB;
    Platform::Rx::Subject<> HideHB;

    static void Describe(Platform::Assets::Fields<CPlayerIndicators>& f) {
        f.Field("HealthBarCG", &CPlayerIndicators::HealthBarCG)
            .Field("HBFadeDuration", &CPlayerIndicators::HBFadeDuration)
            .Field("MovementIndicatorSR", &CPlayerIndicators::MovementIndicatorSR)
            .Field("MIFadeDuration", &CPlayerIndicators::MIFadeDuration);
    }
};

} // namespace Ketch::Components
