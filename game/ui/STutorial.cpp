#include "game/ui/STutorial.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIM.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "game/ui/CJumpTutorialActivation.h"
#include "game/ui/UIPTutorial.h"
#include "platform/core/Engine.h"
#include "platform/tasks/Awaitables.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayer;
using Components::CPlayerShotJump;
using Components::CTargeting;
using Loomwork::Core::ManagersCore::Managers;

namespace {

CPlayerShotJump* JumpOf(CPlayer* player) {
    return player ? player->GetComponent<CPlayerShotJump>() : nullptr;
}

} // namespace

Tasks::Task<> STutorial::OnSystemEnable() {
    _mData = co_await Managers::ResolveAsync<AppManagers::MData>();
    if (!_mData || _mData->TutorialCompleted.Value()) co_return;
    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    _config = config ? config->Core() : nullptr;
    _mWorld = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    _uipTutorial = co_await Loomwork::Core::UI::UIM::ResolveUIEntityAsync<UI::UIPTutorial>(30.0f);
    if (!_config || !_mWorld || !_uipTutorial) {
        // Nothing is bound yet: jumps stay free and time runs, the levels simply play without it.
        LogError(!_uipTutorial
                     ? "the tutorial panel could not be resolved: the game goes on without the tutorial"
                     : "the configuration or the world is missing: the game goes on without the tutorial");
        co_return;
    }

    AppManagers::MData* data = _mData;
    data->Level.AsObservable()
        .First([](int32_t level) { return level > 0; })
        .Subscribe([data](int32_t) { data->TutorialCompleted.SetValue(true); })
        .AddTo(LifetimeDisposables);
    data->TutorialCompleted.AsObservable()
        .First([](bool completed) { return completed; })
        .Subscribe([this](bool) { LifetimeDisposables.Clear(); })
        .AddTo(LifetimeDisposables);
    if (data->TutorialCompleted.Value()) {
        LifetimeDisposables.Clear();
        co_return;
    }
    _mWorld->Player.AsObservable()
        .Where([data](CPlayer* player) { return player && !data->TutorialCompleted.Value(); })
        .Select([](CPlayer* player) { return Ref<CPlayer>(player); })
        .DelayFrames(3)
        .Subscribe([this](const Ref<CPlayer>& player) {
            if (!player) return;
            // A level without a teaching zone (one started by name, say) cannot give the jump
            // back, so it keeps the jump free.
            if (BindJumpTutorialActivationZone() == 0) return;
            CPlayerShotJump* jump = JumpOf(player.Get());
            if (!jump) return;
            if (_config->ManualJump) jump->CanJump = false;
            BindJump(*jump);
        })
        .AddTo(LifetimeDisposables);
    // One routine for the tutorial's life steps the ramps, where the routines of the waits ran.
    Tasks::RoutineHandle ramps = Tasks::StartRoutine(*this, RampSteps());
    // Finishing the tutorial stops a running one where it stands.
    Rx::Subscription::FromAction([this, ramps] {
        ramps.Stop();
        _step = Step::None;
        _ramp.Running = false;
        _boundJump.Reset();
    }).AddTo(LifetimeDisposables);
    _activateJumpTutorial
        .Subscribe([this] {
            if (CPlayerShotJump* jump = JumpOf(_mWorld->Player.Value())) jump->CanJump = true;
            StartJumpTutorial();
        })
        .AddTo(LifetimeDisposables);
}

int STutorial::BindJumpTutorialActivationZone() {
    _activationZonesDisposable.Clear();
    int bound = 0;
    for (Components::CJumpTutorialActivation* zone :
         Loomwork::Core::ECS::EntityComponent<Components::CJumpTutorialActivation>::GetAllComponents()) {
        Physics::Collider* collider = zone->ZoneCollider.Get();
        if (!collider) continue;
        Rx::Subscription entry =
            collider->TriggerEntered()
                .First([](const Physics::TriggerContact& contact) {
                    return contact.Other && !contact.OtherIsTrigger && contact.Other->GetComponent<CPlayer>();
                })
                .Subscribe([this](const Physics::TriggerContact&) {
                    _activationZonesDisposable.Clear();
                    _activateJumpTutorial.OnNext();
                });
        entry.AddTo(_activationZonesDisposable);
        entry.AddTo(zone->LifetimeDisposables);
        entry.AddTo(LifetimeDisposables);
        ++bound;
    }
    return bound;
}

void STutorial::BindJump(CPlayerShotJump& jump) {
    if (_boundJump.Get() == &jump) return;
    _jumpBindings.Clear();
    _boundJump = Ref<CPlayerShotJump>(&jump);
    // Each wait reads its stream as it comes, in the stream's own call, as a routine waiting on it would.
    auto bind = [this](Rx::Subscription s) {
        s.AddTo(_jumpBindings);
        s.AddTo(LifetimeDisposables);
    };
    bind(jump.ActivateShotJump.Subscribe([this](const Vec3&) {
        if (_step != Step::Stopping) return;
        _swiped = true;
        Advance();
    }));
    bind(jump.InShootingMode.AsObservable().Subscribe([this](bool on) {
        if (_step == Step::WaitShooting && on) Advance();
    }));
    bind(jump.EnemiesTargettedCount.AsObservable().Subscribe([this](int marked) {
        if (_step == Step::WaitMarks && marked >= _marksWanted) Advance();
    }));
    bind(jump.FiredAllBullets.Subscribe([this] {
        if (_step != Step::WaitMarks) return;
        _marksWanted = 0; // the marks ran out: the aim is over
        Advance();
    }));
    bind(jump.StopShootingStage.Subscribe([this] {
        if (_step != Step::WaitStageEnd) return;
        CPlayerShotJump* j = _jump.Get();
        _step = Step::None;
        if (!j) return;
        j->StopTutorialShootingStage.OnNext();
        j->DontShoot = false;
        j->TutorialJump = false;
        HidePanel();
    }));
}

void STutorial::StartJumpTutorial() {
    _step = Step::None;
    _ramp.Running = false;
    CPlayer* player = _mWorld ? _mWorld->Player.Value() : nullptr;
    CPlayerShotJump* jump = JumpOf(player);
    CTargeting* targeting = player ? player->GetComponent<CTargeting>() : nullptr;
    if (!jump || !targeting) return; // a character that cannot jump has nothing to learn
    BindJump(*jump);                 // already bound when the character came
    jump->TutorialJump = true;
    _jump = Ref<CPlayerShotJump>(jump);
    _targeting = Ref<CTargeting>(targeting);
    if (!_config->ManualJump) {
        BeginAim();
        return;
    }
    // Time comes to rest while the swipe is awaited; a swipe during the stop still waits for it.
    _uipTutorial->ShowSwipeVariant1();
    _step = Step::Stopping;
    _swiped = false;
    StartRamp(1.0f, 0.0f, _timeStopDuration);
}

void STutorial::StartRamp(float from, float to, float duration) {
    _ramp.Running = true;
    _ramp.From = from;
    _ramp.To = to;
    _ramp.StartFrame = GameTime().FrameCount();
    _ramp.Steps = Tasks::TimedSteps(duration, Tasks::StepClock::Unscaled);
    ReportRamp(_ramp.Steps.Advance()); // the first step at once, the next in the next frame
}

void STutorial::ReportRamp(float t) const {
    GameTime().SetTimeScale(glm::mix(_ramp.From, _ramp.To, std::clamp(t, 0.0f, 1.0f)));
}

Tasks::Routine STutorial::RampSteps() {
    for (;;) {
        StepRamp();
        co_await Tasks::NextFrame();
    }
}

void STutorial::StepRamp() {
    if (!_ramp.Running || GameTime().FrameCount() == _ramp.StartFrame) return;
    if (!_ramp.Steps.Done()) {
        ReportRamp(_ramp.Steps.Advance());
        return;
    }
    _ramp.Running = false; // ended one step after its last report
    Advance();
}

void STutorial::BeginAim() {
    _step = Step::WaitShooting;
    Advance();
}

void STutorial::Advance() {
    CPlayerShotJump* jump = _jump.Get();
    switch (_step) {
    case Step::None:
        return;
    case Step::Stopping:
        if (_ramp.Running || !jump || !_swiped) return; // a jump gone ends the tutorial here
        HidePanel();
        _step = Step::Unstopping;
        StartRamp(0.0f, 1.0f, _timeUnStopDuration);
        return;
    case Step::Unstopping:
        if (_ramp.Running) return;
        BeginAim();
        return;
    case Step::WaitShooting: {
        if (!jump) {
            _step = Step::None;
            return;
        }
        if (!jump->InShootingMode.Value()) return;
        _uipTutorial->ShowTapVariant();
        const CTargeting* targeting = _targeting.Get();
        _marksWanted =
            targeting && !targeting->VisibleTargets.empty() ? int(targeting->VisibleTargets.size()) : 1;
        _step = Step::WaitMarks;
        Advance();
        return;
    }
    case Step::WaitMarks:
        if (!jump) {
            _step = Step::None;
            return;
        }
        if (jump->EnemiesTargettedCount.Value() < _marksWanted) return;
        jump->DontShoot = true;
        _step = Step::WaitStageEnd;
        _uipTutorial->SwitchFromTapToSwipeVariant2();
        return;
    case Step::WaitStageEnd:
        return;
    }
}

void STutorial::HidePanel() {
    if (_uipTutorial) Loomwork::Core::TaskExtension::RunParallel(_uipTutorial->Hide(true));
}

void STutorial::Describe(Assets::Fields<STutorial>& f) {
    f.Field("_timeStopDuration", &STutorial::_timeStopDuration)
        .Field("_timeUnStopDuration", &STutorial::_timeUnStopDuration);
}

} // namespace Ketch::Systems
