#pragma once
// Arms every finish zone: the first solid collider of the player's character that enters it
// starts the fountains, half a second later the win sequence, and the fountains stop emitting
// once their duration is over. Each zone triggers once per registration.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CFinishZone.h"

namespace Ketch::Systems {

class ESFinishZone : public Loomwork::Core::ECS::System<
                         ESFinishZone, Loomwork::Core::ECS::OnEntitySystem,
                         Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CFinishZone>> {
public:
    /// Game seconds between the entry and the win sequence.
    static constexpr float kWinDelay = 0.5f;

    static void Describe(Platform::Assets::Fields<ESFinishZone>&) {}

protected:
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    void OnPlayerEntered(Loomwork::Core::ECS::Entity& entity, Components::CFinishZone& zone);
};

} // namespace Ketch::Systems
