#pragma once
// Fades the player's indicators on command (CPlayerIndicators): the movement arrow's colour alpha
// and the health bar's canvas group, each over its own duration of real time, a new fade taking
// over from the running one where it stands.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CharacterView.h"

#include <vector>

namespace Ketch::Systems {

class ESPlayerIndicators : public Loomwork::Core::ECS::System<
                               ESPlayerIndicators, Loomwork::Core::ECS::OnEntitySystem,
                               Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CPlayerIndicators>> {
public:
    static void Describe(Platform::Assets::Fields<ESPlayerIndicators>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override { co_return; }
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    struct Fades {
        CharacterView::Blend Arrow;
        CharacterView::Blend Bar;
    };
    void Fade(const Loomwork::Core::ECS::Entity& entity, bool arrow, float to);
    static void Apply(Components::CPlayerIndicators& indicators, const Fades& fades);

    std::vector<Fades> _fades; // by entity id
};

} // namespace Ketch::Systems
