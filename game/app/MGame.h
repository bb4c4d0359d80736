#pragma once
// Runs a round: makes sure a level is loaded, shows the gameplay window, waits for the first win
// or lose condition, announces the end, works out the reward, advances the level number on a win
// and shows the round-end window.

#include "framework/core/managers/Manager.h"
#include "framework/core/operations/OperationBase.h"
#include "platform/assets/Fields.h"
#include "platform/core/Ref.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"

namespace Ketch::Components {
class CPlayer;
}

namespace Ketch::AppManagers {

class MConfig;
class MData;
class MWorld;

class MGame : public Loomwork::Core::ManagersCore::Manager<MGame> {
public:
    /// Money collected during the round; 0 at every round start, added to the base reward.
    Platform::Rx::ReactiveProperty<int> AdditionalRoundReward{0};
    /// How far along the route to the finish the character is, 0..1; 0 at every round start.
    Platform::Rx::ReactiveProperty<float> RoundProgress{0.0f};

    /// The main menu's start action.
    Platform::Tasks::Task<> LaunchRound();
    /// Drops the running round without a result (no reward, the level number stays), loads the
    /// same level afresh and starts a round on it: the pause panel's restart.
    Platform::Tasks::Task<> RestartLevel();
    /// Called by the win and lose bindings only.
    Platform::Tasks::Task<> EndRound(bool victory);
    void BindWin();
    void BindLose();
    /// Watches the character while the round runs: once it drops below the level's fall-out
    /// height the round is lost (see `FallOut`).
    void BindFall();

    static void Describe(Platform::Assets::Fields<MGame>&) {}

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;
    /// A round still bound when the manager goes is abandoned: its end is never announced.
    void OnManagerDisable() override;

private:
    /// The lose sequence of a fall: the "Fall" pose, the camera lets the character go, and the
    /// lose condition a moment later.
    Platform::Tasks::Task<> FallOut(Platform::Ref<Components::CPlayer> player);

    Platform::Rx::DisposableBag _roundDisposables;
    MWorld* _mWorld = nullptr;
    MData* _data = nullptr;
    MConfig* _config = nullptr;
};

/// The hook gameplay start waits on; completes at once.
class OnGameplayStartOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override;
    static void Describe(Platform::Assets::Fields<OnGameplayStartOperation>&) {}
};

/// Waits 0.5 s of game time after a round ends.
class OnGameplayFinishOperation : public Loomwork::Core::OperationsCore::OperationBase<bool> {
public:
    Platform::Tasks::Task<> Run(bool roundResult) override;
    static void Describe(Platform::Assets::Fields<OnGameplayFinishOperation>&) {}
};

/// The win sequence, run by the finish zone: dance, finish camera, the character stops being a
/// fighter, and half a second later the win condition.
class OnPlayerWinOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override;
    static void Describe(Platform::Assets::Fields<OnPlayerWinOperation>&) {}
};

/// Registered with the others; the death system raises the lose condition itself.
class OnPlayerDeathOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override;
    static void Describe(Platform::Assets::Fields<OnPlayerDeathOperation>&) {}
};

} // namespace Ketch::AppManagers
