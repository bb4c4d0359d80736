#pragma once
// A simpler runner: straight ahead along its facing while CCharacterMovementRC.IsMoving holds,
// turned by horizontal drags; the same velocity rules as the joystick run.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerMovement.h"
#include "platform/assets/Fields.h"

namespace Loomwork::Modules::Input {
class MInput;
}

namespace Ketch::Systems {

class ESCharacterMovementRC
    : public Loomwork::Core::ECS::System<
          ESCharacterMovementRC, Loomwork::Core::ECS::OnEntitySystem,
          Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CCharacterMovementRC>> {
public:
    static void Describe(Platform::Assets::Fields<ESCharacterMovementRC>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemFixedUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    Loomwork::Modules::Input::MInput* _input = nullptr;
};

} // namespace Ketch::Systems
