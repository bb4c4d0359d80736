#pragma once
// The jump tutorial. On the first level, until the first win, the player's character may not jump
// until it runs into a tutorial zone; there time comes to a stop under a swipe hint until the
// player swipes, then, in the jump's frozen shooting stage, a finger taps each enemy in sight until
// they are marked (or the marks are used up), and a second swipe hint asks for the swipe that
// fires. The tutorial sets the jump's flags and waits on its streams; the jump does the rest.

#include "framework/core/ecs/BaseSystem.h"
#include "framework/core/ecs/System.h"
#include "platform/assets/Fields.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/Subject.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/TimedSteps.h"

namespace Ketch::AppManagers {
class MData;
class MWorld;
} // namespace Ketch::AppManagers
namespace Ketch::Configs {
class CoreConfig;
}
namespace Ketch::Components {
class CPlayerShotJump;
class CTargeting;
} // namespace Ketch::Components
namespace Ketch::UI {
class UIPTutorial;
}

namespace Ketch::Systems {

class STutorial : public Loomwork::Core::ECS::System<STutorial, Loomwork::Core::ECS::BaseSystem> {
public:
    /// Watches the tutorial zones of the current character (only those active now); how many.
    int BindJumpTutorialActivationZone();
    /// Runs the tutorial on the current character's jump (a running one stops where it is).
    void StartJumpTutorial();

    static void Describe(Platform::Assets::Fields<STutorial>& f);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;

private:
    // The running tutorial as state: the waits are the jump's streams, watched from the jump's
    // binding (made when the character comes), and the time ramps step in one routine for the
    // tutorial's life, so a hint starts no routine and subscribes nothing in play.
    enum class Step : uint8_t { None, Stopping, Unstopping, WaitShooting, WaitMarks, WaitStageEnd };
    struct Ramp {
        bool Running = false;
        float From = 1.0f, To = 1.0f;
        uint64_t StartFrame = 0;
        Platform::Tasks::TimedSteps Steps{0.0f, Platform::Tasks::StepClock::Unscaled};
    };

    void BindJump(Components::CPlayerShotJump& jump);
    void StartRamp(float from, float to, float duration);
    Platform::Tasks::Routine RampSteps();
    void StepRamp();
    void ReportRamp(float t) const;
    /// Moves on from the current step when its wait is over (a stream's value or the ramp's end).
    void Advance();
    void BeginAim();
    void HidePanel();

    float _timeStopDuration = 0.5f;   // real s from time scale 1 to 0 at the first hint
    float _timeUnStopDuration = 0.2f; // real s from 0 back to 1 once the jump has begun
    AppManagers::MWorld* _mWorld = nullptr;
    AppManagers::MData* _mData = nullptr;
    UI::UIPTutorial* _uipTutorial = nullptr;
    const Configs::CoreConfig* _config = nullptr;
    Platform::Rx::DisposableBag _activationZonesDisposable;
    Platform::Rx::DisposableBag _jumpBindings; // the bound jump's streams
    Platform::Rx::Subject<> _activateJumpTutorial;
    Platform::Ref<Components::CPlayerShotJump> _boundJump;
    Platform::Ref<Components::CPlayerShotJump> _jump; // the running tutorial's
    Platform::Ref<Components::CTargeting> _targeting;
    Step _step = Step::None;
    Ramp _ramp;
    bool _swiped = false; // the stop's swipe came
    int _marksWanted = 1; // marks that end the aim
};

} // namespace Ketch::Systems
