#pragma once
// Runs the start sequence of the main scene on its first tick: frame rate, the authored time scale,
// the preload operation, every manager and every system, then AppInitialized, the developer
// switches and the main menu with the screen fading in.

#include "framework/core/MBWithLog.h"
#include "framework/core/operations/OperationBase.h"
#include "platform/assets/Fields.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/tasks/Task.h"

namespace Ketch::AppManagers {

class AppCore : public Loomwork::Core::MBWithLog {
public:
    /// Every value it takes is applied as the engine's time scale.
    Platform::Rx::ReactiveProperty<float> TimeScale{1.0f};
    /// False until the start sequence has loaded what it loads; set once, never reset (per engine).
    static Platform::Rx::ReactiveProperty<bool>& AppInitialized();

    void OnFirstTick() override;
    void OnDestroy() override { _lifetime.Clear(); }

    static void Describe(Platform::Assets::Fields<AppCore>& f);

private:
    friend struct BootSettings; // tests set the authored values the way content does
    Platform::Tasks::Task<> StartSequence();
    float _authoredTimeScale = 1.0f;
    Platform::Rx::DisposableBag _lifetime;
};

/// Work that must come before the waiting for managers; completes at once.
class PreloadOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override { return Platform::Tasks::CompletedTask(); }
    static void Describe(Platform::Assets::Fields<PreloadOperation>&) {}
};

/// Shows the main menu after a round.
class OpenMainMenuOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override;
    static void Describe(Platform::Assets::Fields<OpenMainMenuOperation>&) {}
};

} // namespace Ketch::AppManagers
