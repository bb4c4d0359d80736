#pragma once
// A full-screen overlay played between two windows: it covers the screen, raises
// CloseCurrentWindow when the old window may go and OpenNextWindow when the new one may come,
// calls the task to await once the screen is covered (waiting for it before uncovering), and
// uncovers. Its canvas and raycaster are on only while it plays, so it blocks input meanwhile.

#include "framework/core/MBWithLog.h"
#include "framework/ui/UIWindow.h"
#include "platform/rx/Subject.h"

#include <vector>

namespace Loomwork::Core::UI {

class UITransition : public MBWithLog {
public:
    Platform::Rx::Subject<> CloseCurrentWindow;
    Platform::Rx::Subject<> OpenNextWindow;

    Platform::Tasks::Task<> PlayTransition(UIWindow* currentWindow, UIWindow* nextWindow,
                                           TaskToAwait taskToAwait = {});

    /// Shown window-dependent panels that the next window does not list.
    std::vector<UIPanel*> GetClosingPanels() const;
    /// Shown window-dependent panels that the next window lists.
    std::vector<UIPanel*> GetStayingPanels() const;
    /// The registered panels of the next window's classes that are not shown yet.
    std::vector<UIPanel*> GetOpeningPanels() const;

    void SetActiveOverlay(bool active);

    static void Describe(Platform::Assets::Fields<UITransition>&) {}

protected:
    virtual void BeforeStart() {}
    virtual Platform::Tasks::Task<> Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                               TaskToAwait taskToAwait) = 0;

    Platform::Ref<UIWindow> _currentWindow;
    Platform::Ref<UIWindow> _nextWindow;
};

} // namespace Loomwork::Core::UI
