#include "game/ui/STutorial.h"

#include "framework/core/CorCol.h"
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
#include "game/ui/TutorSteps.h"
#include "game/ui/UIPTutorial.h"
#include "platform/core/Engine.h"
#include "platform/tasks/Awaitables.h"

#include <algorithm>
#include <memory>

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayer;
using Components::CPlayerShotJump;
using Components::CTargeting;
using Loomwork::Core::CorCol;
using Loomwork::Core::TimeScaleType;
using Loomwork::Core::ManagersCore::Managers;
using Tasks::Routine;

namespace {

/// One signal at the first value of either stream (a property's current value counts).
template <class A, class B> Rx::Observable<Rx::Unit> FirstOfEither(Rx::Observable<A> a, Rx::Observable<B> b) {
    return Rx::Observable<Rx::Unit>::Create([a, b](Rx::Observer<Rx::Unit> o) {
        auto fired = std::make_shared<bool>(false);
        auto bag = std::make_shared<Rx::DisposableBag>();
        auto once = [fired, o] {
            if (*fired) return;
            *fired = true;
            o.OnNext(Rx::Unit{});
        };
        a.Subscribe([once](const A&) { once(); }).AddTo(*bag);
        if (!*fired) b.Subscribe([once](const B&) { once(); }).AddTo(*bag);
        return Rx::Subscription::FromAction([bag] { bag->Dispose(); });
    });
}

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
            if (_config->ManualJump)
                if (CPlayerShotJump* jump = JumpOf(player.Get())) jump->CanJump = false;
        })
        .AddTo(LifetimeDisposables);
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

void STutorial::StartJumpTutorial() {
    _jumpTutorialDisposable.Clear();
    CPlayer* player = _mWorld ? _mWorld->Player.Value() : nullptr;
    CPlayerShotJump* jump = JumpOf(player);
    CTargeting* targeting = player ? player->GetComponent<CTargeting>() : nullptr;
    if (!jump || !targeting) return; // a character that cannot jump has nothing to learn
    jump->TutorialJump = true;
    Routine sequence = _config->ManualJump
                           ? ManualSequence(Ref<CPlayerShotJump>(jump), Ref<CTargeting>(targeting))
                           : AimAndFire(Ref<CPlayerShotJump>(jump), Ref<CTargeting>(targeting));
    if (_config->ManualJump) _uipTutorial->ShowSwipeVariant1();
    Rx::Subscription running = UI::RunSequence(*this, std::move(sequence));
    running.AddTo(_jumpTutorialDisposable);
    running.AddTo(LifetimeDisposables);
}

Routine STutorial::TimeScaleRamp(float from, float to, float duration) {
    Time* time = &GameTime();
    return CorCol::LerpValue01(duration, TimeScaleType::UNSCALED, [time, from, to](float p) {
        time->SetTimeScale(glm::mix(from, to, std::clamp(p, 0.0f, 1.0f)));
    });
}

void STutorial::HidePanel() {
    if (_uipTutorial) Loomwork::Core::TaskExtension::RunParallel(_uipTutorial->Hide(true));
}

Routine STutorial::ManualSequence(Ref<CPlayerShotJump> jump, Ref<CTargeting> targeting) {
    // The swipe may come during the stop: time still comes to rest before it runs again.
    auto swipe = [](Ref<CPlayerShotJump> j) -> Routine {
        if (j) co_await Tasks::FirstValue(j->ActivateShotJump);
    };
    std::vector<Routine> stop;
    stop.push_back(TimeScaleRamp(1.0f, 0.0f, _timeStopDuration));
    stop.push_back(swipe(jump));
    co_await UI::Parallel(*this, std::move(stop));
    HidePanel();
    co_await TimeScaleRamp(0.0f, 1.0f, _timeUnStopDuration);
    co_await AimAndFire(std::move(jump), std::move(targeting));
}

Routine STutorial::AimAndFire(Ref<CPlayerShotJump> jump, Ref<CTargeting> targeting) {
    if (!jump) co_return;
    co_await Tasks::FirstValue(jump->InShootingMode.AsObservable().Where([](bool on) { return on; }));
    _uipTutorial->ShowTapVariant();

    const int n = targeting && !targeting->VisibleTargets.empty() ? int(targeting->VisibleTargets.size()) : 1;
    if (!jump) co_return;
    co_await Tasks::FirstValue(FirstOfEither(
        jump->EnemiesTargettedCount.AsObservable().Where([n](int marked) { return marked >= n; }),
        jump->FiredAllBullets.AsObservable()));
    if (!jump) co_return;
    jump->DontShoot = true;
    _uipTutorial->SwitchFromTapToSwipeVariant2();

    co_await Tasks::FirstValue(jump->StopShootingStage);
    if (!jump) co_return;
    jump->StopTutorialShootingStage.OnNext();
    jump->DontShoot = false;
    jump->TutorialJump = false;
    HidePanel();
}

void STutorial::Describe(Assets::Fields<STutorial>& f) {
    f.Field("_timeStopDuration", &STutorial::_timeStopDuration)
        .Field("_timeUnStopDuration", &STutorial::_timeUnStopDuration);
}

} // namespace Ketch::Systems
