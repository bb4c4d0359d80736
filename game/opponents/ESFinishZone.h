#pragma once
// Arms every finish zone: the first solid collider of the player's character that enters it
// starts the fountains, half a second later the win sequence, and the fountains stop emitting
// once their duration is over. Each zone triggers once per registration.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/opponents/CFinishZone.h"

#include <vector>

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
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    // A zone's way after the entry, as due times (scaled s, < 0 for not pending): state, not
    // timers, so a finish allocates nothing.
    struct Finish {
        Platform::Ref<Loomwork::Core::ECS::Entity> Self;
        Platform::Ref<Components::CFinishZone> Zone;
        double WinDue = -1.0;
        double StopDue = -1.0;
    };
    void OnPlayerEntered(Loomwork::Core::ECS::Entity& entity, Components::CFinishZone& zone);
    Finish* FinishOf(const Loomwork::Core::ECS::Entity& entity);

    std::vector<Finish> _finishes; // one per registered zone, made at registration
};

} // namespace Ketch::Systems
