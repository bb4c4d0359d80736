#pragma once
// Gives the sprite renderer on its object the movement arrow's image, drawn in code (an arrowhead
// pointing along the sprite's +Y with soft edges), so no image file is needed. The sprite lies in
// its object's XY plane; turned flat, +Y points the way the character runs.

#include "platform/assets/Fields.h"
#include "platform/core/Behaviour.h"

namespace Ketch::Components {

class MovementArrowSprite final : public Platform::Behaviour {
public:
    static void Describe(Platform::Assets::Fields<MovementArrowSprite>&) {}
    void OnCreate() override;
};

} // namespace Ketch::Components
