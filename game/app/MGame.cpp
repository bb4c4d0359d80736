#include "game/app/MGame.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/ecs/Entity.h"
#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "framework/ui/UIM.h"
#include "game/app/AppParameters.h"
#include "game/app/AppWindows.h"
#include "game/app/Events.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CTarget.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/tasks/Awaitables.h"

#include <exception>
#include <string>

namespace Ketch::AppManagers {

using namespace Platform;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::OperationsCore::Operations;
using Loomwork::Core::TaskExtension::RunParallel;
using Loomwork::Core::UI::UIM;

Tasks::Task<> MGame::ManagerInitialization() {
    _mWorld = co_await Managers::ResolveAsync<MWorld>();
    _data = co_await Managers::ResolveAsync<MData>();
    _config = co_await Managers::ResolveAsync<MConfig>();
}

void MGame::OnManagerDisable() {
    _roundDisposables.Clear();
}

Tasks::Task<> MGame::LaunchRound() {
    Ref<MGame> self(this);
    _roundDisposables.Clear();
    if (!AppParameters::LoadLevelInMenu) {
        co_await UIM::Fade(0.5f);
        if (!self) co_return;
        // A load that fails still lifts the fade, so the failure does not leave a black screen.
        std::exception_ptr failure;
        try {
            if (_mWorld) co_await _mWorld->LoadLevel();
        } catch (...) {
            failure = std::current_exception();
        }
        RunParallel(UIM::FadeOut(1.0f));
        if (failure) std::rethrow_exception(failure);
        if (!self) co_return;
    }
    if (AppWindows::Steps().ShowGameplay) RunParallel(AppWindows::Steps().ShowGameplay());
    co_await Operations::Run<OnGameplayStartOperation>();
    if (!self) co_return;
    BindWin();
    BindLose();
    AdditionalRoundReward.SetValue(0);
    Events::RoundStarted().OnNext();
    if (_mWorld) _mWorld->LevelLoaded.SetValue(false);
}

Tasks::Task<> MGame::EndRound(bool victory) {
    Ref<MGame> self(this);
    // Whichever condition comes second finds no binding.
    _roundDisposables.Clear();
    Events::RoundFinished().OnNext(victory);
    co_await Operations::Run<OnGameplayFinishOperation>(victory);
    if (!self) co_return;
    // The reward belongs to the level just played, so it is read before the number moves on.
    const Configs::LevelsConfig* levels = _config ? _config->Levels() : nullptr;
    const int level = _data ? _data->Level.Value() : 0;
    const int reward = (levels ? levels->GetRoundReward(level) : 0) + AdditionalRoundReward.Value();
    if (victory && _data) _data->Level.SetValue(level + 1);
    if (AppWindows::Steps().ShowRoundEnd) co_await AppWindows::Steps().ShowRoundEnd(victory, reward);
}

void MGame::BindWin() {
    Events::WinConditionReached()
        .AsObservable()
        .First()
        .Subscribe([this] { RunParallel(EndRound(true)); })
        .AddTo(_roundDisposables);
}

void MGame::BindLose() {
    Events::LoseConditionReached()
        .AsObservable()
        .First()
        .Subscribe([this] { RunParallel(EndRound(false)); })
        .AddTo(_roundDisposables);
}

// ---------------------------------------------------------------------------------------------

namespace {

/// Until the character's view has its own state machine, the round's end poses it through the
/// animator on the character (or below it) directly.
void CrossFadeCharacter(Components::CPlayer& player, const std::string& state) {
    if (auto* animator = player.Object().GetComponentInChildren<Animation::Animator>())
        animator->CrossFadeInFixedTime(state, 0.1f);
}

} // namespace

Tasks::Task<> OnGameplayStartOperation::Run() {
    return Tasks::CompletedTask();
}

Tasks::Task<> OnGameplayFinishOperation::Run(bool) {
    co_await Tasks::Delay(0.5f, Clock::Scaled);
}

Tasks::Task<> OnPlayerWinOperation::Run() {
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    if (player) {
        CrossFadeCharacter(*player, "Dance" + std::to_string(Random::Range(1, 4)));
        Entity* entity = player->GetEntity();
        auto* camHelper = entity ? entity->EComponent<Components::CPlayerCamHelper>()
                                 : player->GetComponent<Components::CPlayerCamHelper>();
        if (camHelper) camHelper->ActivateFinishCam.OnNext();
        auto disable = [entity, player]<class C>(C*) {
            C* c = entity ? entity->EComponent<C>() : player->GetComponent<C>();
            if (c) c->Disable();
        };
        // The shot jump's component joins these, last, once it exists.
        disable(static_cast<Components::CTarget*>(nullptr));
        disable(static_cast<Components::CTargeting*>(nullptr));
        disable(static_cast<Components::CBulletShooter*>(nullptr));
        auto* movement = entity ? entity->EComponent<Components::CPlayerMovement>()
                                : player->GetComponent<Components::CPlayerMovement>();
        if (movement) {
            if (auto* rb = movement->RB.Get()) rb->SetKinematic(true);
            movement->Disable();
        }
        auto* health =
            entity ? entity->EComponent<Components::CHealth>() : player->GetComponent<Components::CHealth>();
        if (health) health->Invulnerable.SetValue(true);
        player->NotFollowable = true;
    } else {
        LogWarning("The round is won without a player character to celebrate.");
    }
    co_await Tasks::Delay(0.5f, Clock::Scaled);
    Events::WinConditionReached().OnNext();
}

Tasks::Task<> OnPlayerDeathOperation::Run() {
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    if (Components::CPlayer* player = world ? world->Player.Value() : nullptr)
        CrossFadeCharacter(*player, "Fall");
    co_await Tasks::Delay(0.5f, Clock::Scaled);
    Events::LoseConditionReached().OnNext();
}

} // namespace Ketch::AppManagers
