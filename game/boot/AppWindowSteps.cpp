/*
 * Stores a handler in each shared window step; no window opens until the flow calls one.
 * Connecting again replaces the earlier handlers.
 */
#include "game/boot/AppWindowSteps.h"

#include "framework/core/TaskExtension.h"
#include "framework/ui/UIM.h"
#include "game/app/AppWindows.h"
#include "game/ui/UIWGameplay.h"
#include "game/ui/UIWMain.h"
#include "game/ui/UIWRoundEnd.h"

namespace Ketch::Boot {

using namespace Platform;
using Loomwork::Core::UI::UIM;

void ConnectAppWindows() {
    AppManagers::AppWindows& steps = AppManagers::AppWindows::Steps();
    steps.ShowMainMenu = [] { return UIM::ShowWindow<UI::UIWMain>(true); };
    steps.ShowMainMenuCovered = [](std::function<Tasks::Task<>()> whileCovered) {
        return UIM::ShowWindowWithTransition<UI::UIWMain>("ImageWithEmptyCenter", std::move(whileCovered));
    };
    steps.ShowGameplay = [] { return UIM::ShowWindowWithTransition<UI::UIWGameplay>("CrossFade"); };
    steps.ShowRoundEnd = [](bool victory, int reward) -> Tasks::Task<> {
        // The window is needed before it shows, because its result has to be set first. If none is
        // resolved, the step ends quietly.
        UI::UIWRoundEnd* window = co_await UIM::ResolveUIEntityAsync<UI::UIWRoundEnd>(
            Loomwork::Core::UI::UIManager::DEFAULT_TIMEOUT);
        if (!window) co_return;
        window->SetData(victory, reward);
        // Not awaited here, unlike the other steps, which return the window's own task to the
        // caller.
        Loomwork::Core::TaskExtension::RunParallel(window->ShowWithTransition("CrossFade"));
    };
}

} // namespace Ketch::Boot
