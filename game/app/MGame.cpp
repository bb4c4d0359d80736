#include "game/app/MGame.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/ecs/Entity.h"
#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "framework/ui/UIM.h"
#include "game/app/AppCore.h"
#include "game/app/AppParameters.h"
#include "game/app/AppWindows.h"
#include "game/app/Events.h"
#include "game/app/MCamera.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CPlayerView.h"
#include "game/player/CTarget.h"
#include "platform/core/Log.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Awaitables.h"

#include <exception>

namespace Ketch::AppManagers {

using namespace Platform;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::OperationsCore::Operations;
using Loomwork::Core::TaskExtension::RunParallel;
using Loomwork::Core::UI::UIM;

namespace {

/// Long enough to see the character drop away before the lose window.
constexpr float kFallLoseDelay = 0.8f;

/// The character's view plays the round's end; a character without one is left as it is.
Components::CPlayerView* ViewOf(Components::CPlayer& player) {
    Entity* entity = player.GetEntity();
    return entity ? entity->EComponent<Components::CPlayerView>()
                  : player.GetComponent<Components::CPlayerView>();
}
void SetViewState(Components::CPlayer& player, Components::CharacterViewStates state) {
    if (Components::CPlayerView* view = ViewOf(player)) view->CurrentState.SetValue(state);
}

/// The character stops running for good: the movement component is off (its body frozen in
/// place when asked) and the camera helpers treat it as no longer followable.
void StopCharacter(Components::CPlayer& player, bool freezeBody) {
    Entity* entity = player.GetEntity();
    auto* movement = entity ? entity->EComponent<Components::CPlayerMovement>()
                            : player.GetComponent<Components::CPlayerMovement>();
    if (movement) {
        if (auto* rb = movement->RB.Get(); rb && freezeBody) rb->SetKinematic(true);
        movement->Disable();
    }
    player.NotFollowable = true;
}

} // namespace

Tasks::Task<> MGame::ManagerInitialization() {
    _mWorld = co_await Managers::ResolveAsync<MWorld>();
    _data = co_await Managers::ResolveAsync<MData>();
    _config = co_await Managers::ResolveAsync<MConfig>();
}

void MGame::OnManagerDisable() {
    _roundDisposables.Clear();
}

Tasks::Task<> MGame::LaunchRound() {
    _roundDisposables.Clear();
    if (!AppParameters::LoadLevelInMenu) {
        co_await UIM::Fade(0.5f);
        // A load that fails still lifts the fade, so the failure does not leave a black screen.
        std::exception_ptr failure;
        try {
            if (_mWorld) co_await _mWorld->LoadLevel();
        } catch (...) {
            failure = std::current_exception();
        }
        RunParallel(UIM::FadeOut(1.0f));
        if (failure) std::rethrow_exception(failure);
    }
    if (AppWindows::Steps().ShowGameplay) RunParallel(AppWindows::Steps().ShowGameplay());
    co_await Operations::Run<OnGameplayStartOperation>();
    BindWin();
    BindLose();
    BindFall();
    AdditionalRoundReward.SetValue(0);
    RoundProgress.SetValue(0.0f);
    Events::RoundStarted().OnNext();
    if (_mWorld) _mWorld->LevelLoaded.SetValue(false);
}

Tasks::Task<> MGame::RestartLevel() {
    _roundDisposables.Clear();
    co_await Operations::Run<OpenMainMenuOperation>();
    co_await LaunchRound();
}

Tasks::Task<> MGame::EndRound(bool victory) {
    // Whichever condition comes second finds no binding.
    _roundDisposables.Clear();
    // A round lost with the character still standing (no death, no fall) ends in a slump.
    Components::CPlayer* player = _mWorld ? _mWorld->Player.Value() : nullptr;
    Components::CPlayerView* view = player ? ViewOf(*player) : nullptr;
    if (!victory && view && view->Enabled() &&
        view->CurrentState.Value() == Components::CharacterViewStates::Gameplay)
        view->CurrentState.SetValue(Components::CharacterViewStates::Disappointed);
    Events::RoundFinished().OnNext(victory);
    co_await Operations::Run<OnGameplayFinishOperation>(victory);
    // The reward belongs to the level just played, so it is read before the number moves on.
    const Configs::LevelsConfig* levels = _config ? _config->Levels() : nullptr;
    const int level = _data ? _data->Level.Value() : 0;
    const int reward = (levels ? levels->GetRoundReward(level) : 0) + AdditionalRoundReward.Value();
    if (victory && _data) _data->Level.SetValue(level + 1);
    if (AppWindows::Steps().ShowRoundEnd) co_await AppWindows::Steps().ShowRoundEnd(victory, reward);
}

void MGame::BindFall() {
    LevelData* level = _mWorld ? _mWorld->CurrentLevel.Value() : nullptr;
    Components::CPlayer* player = _mWorld ? _mWorld->Player.Value() : nullptr;
    if (!level || !player) return;
    const float fallOutY = level->FallOutY();
    Ref<Components::CPlayer> character(player);
    Rx::EveryTick()
        .Where(
            [character, fallOutY] { return character && character->GetTransform().Position().y < fallOutY; })
        .First()
        .Subscribe([this, character] { RunParallel(FallOut(character)); })
        .AddTo(_roundDisposables);
}

Tasks::Task<> MGame::FallOut(Ref<Components::CPlayer> player) {
    if (Components::CPlayer* p = player.Get()) {
        SetViewState(*p, Components::CharacterViewStates::Dead);
        // It keeps falling under gravity; only the stick lets go of it.
        StopCharacter(*p, /*freezeBody=*/false);
    }
    // The view stays at the edge and watches the character drop instead of diving after it.
    if (MCamera* camera = Managers::Resolve<MCamera>()) camera->HoldFollowCams();
    co_await Tasks::Delay(kFallLoseDelay, Clock::Scaled);
    Events::LoseConditionReached().OnNext();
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
        SetViewState(*player, Components::CharacterViewStates::Dance);
        Entity* entity = player->GetEntity();
        auto* camHelper = entity ? entity->EComponent<Components::CPlayerCamHelper>()
                                 : player->GetComponent<Components::CPlayerCamHelper>();
        if (camHelper) camHelper->ActivateFinishCam.OnNext();
        auto disable = [entity, player]<class C>(C*) {
            C* c = entity ? entity->EComponent<C>() : player->GetComponent<C>();
            if (c) c->Disable();
        };
        disable(static_cast<Components::CTarget*>(nullptr));
        disable(static_cast<Components::CTargeting*>(nullptr));
        disable(static_cast<Components::CBulletShooter*>(nullptr));
        disable(static_cast<Components::CPlayerShotJump*>(nullptr));
        StopCharacter(*player, /*freezeBody=*/true);
        auto* health =
            entity ? entity->EComponent<Components::CHealth>() : player->GetComponent<Components::CHealth>();
        if (health) health->Invulnerable.SetValue(true);
    } else {
        LogWarning("The round is won without a player character to celebrate.");
    }
    co_await Tasks::Delay(0.5f, Clock::Scaled);
    Events::WinConditionReached().OnNext();
}

Tasks::Task<> OnPlayerDeathOperation::Run() {
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    if (Components::CPlayer* player = world ? world->Player.Value() : nullptr)
        SetViewState(*player, Components::CharacterViewStates::Dead);
    co_await Tasks::Delay(0.5f, Clock::Scaled);
    Events::LoseConditionReached().OnNext();
}

} // namespace Ketch::AppManagers
