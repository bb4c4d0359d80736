#pragma once
// The windows the start sequence and the round flow show. The flow sits below the windows (they
// read its managers), so it cannot name them: the boot layer above both fills these steps in once
// (Boot::ConnectAppWindows). A step left empty shows nothing.

#include "platform/tasks/Task.h"

#include <functional>

namespace Ketch::AppManagers {

struct AppWindows {
    /// The main menu, at the end of the start sequence and after a round.
    std::function<Platform::Tasks::Task<>()> ShowMainMenu;
    /// The main menu behind a covering transition; `whileCovered` runs while the screen is hidden.
    std::function<Platform::Tasks::Task<>(std::function<Platform::Tasks::Task<>()> whileCovered)>
        ShowMainMenuCovered;
    /// The gameplay window as a round starts.
    std::function<Platform::Tasks::Task<>()> ShowGameplay;
    /// The round-end window with the round's result.
    std::function<Platform::Tasks::Task<>(bool victory, int reward)> ShowRoundEnd;

    /// The one set of steps (main thread only).
    static AppWindows& Steps() {
        static AppWindows steps;
        return steps;
    }
};

} // namespace Ketch::AppManagers
