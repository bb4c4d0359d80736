#pragma once
// Runs the player's character under the joystick: the stick is read relative to the camera's
// flattened view (each frame and again at each physics step, so a touch acts in its own frame), the speed
// follows the deflection through the FastIn curve, and every physics step writes the body's horizontal
// velocity and pushes it down so it hugs slopes.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CPlayerMovement.h"
#include "platform/assets/Fields.h"
#include "platform/math/AnimationCurve.h"

namespace Loomwork::Modules::Input {
class MInput;
}
namespace Ketch::Systems {

class PlayerView;

class ESPlayerMovement : public Loomwork::Core::ECS::System<
                             ESPlayerMovement, Loomwork::Core::ECS::OnEntitySystem,
                             Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CPlayerMovement>> {
public:
    static void Describe(Platform::Assets::Fields<ESPlayerMovement>& f);

    /// Degrees from the stick to the screen's up, counter-clockwise positive, -180..180 (0 for none).
    static float StickAngle(Platform::Vec2 stick);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnSystemFixedUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    /// Reads the stick and hands direction, angle and moving state to every runner.
    void SampleStick();

    bool _useStaticJoystick = false;
    float _maxAngle = 130.0f;

    Loomwork::Modules::Input::MInput* _input = nullptr;
    const PlayerView* _view = nullptr;                           // the camera's forward
    const Platform::Math::AnimationCurve* _speedCurve = nullptr; // FastIn; linear when missing
    Platform::Vec2 _currentInput{0.0f};
    float _strength = 0.0f; // deflection 0..1
};

} // namespace Ketch::Systems
