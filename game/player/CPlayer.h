#pragma once
// Marks the entity that is the player's character.

#include "framework/core/ecs/EntityComponent.h"
#include "platform/assets/Fields.h"

namespace Ketch::Components {

class CPlayer : public Loomwork::Core::ECS::EntityComponent<CPlayer> {
public:
    /// True once the character must no longer be chased or followed (death, a won round); false
    /// again every time the component is enabled.
    bool NotFollowable = false;

    static void Describe(Platform::Assets::Fields<CPlayer>&) {}

protected:
    void OnComponentEnable() override { NotFollowable = false; }
};

} // namespace Ketch::Components
