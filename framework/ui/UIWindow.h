#pragma once
// A full-screen UI entity. One window is current at a time; shown windows stay on the UI
// manager's history stack. The accompanying panels (references to panel templates, of which only
// the classes count) are shown with the window.

#include "framework/ui/UIPanel.h"
#include "platform/assets/References.h"

#include <functional>
#include <string>

namespace Loomwork::Core::UI {

/// Work a transition starts while the screen is covered (a level load, say); empty: none.
using TaskToAwait = std::function<Platform::Tasks::Task<>()>;

class UIWindow : public UIEntity {
public:
    /// The classes of the accompanying panels, in list order.
    const std::vector<Platform::TypeId>& AccompanyingPanels();
    bool Accompanies(Platform::TypeId panelType);
    /// Adds an accompanying panel class from code (windows built without templates).
    template <class P> void AddAccompanyingPanel() {
        AccompanyingPanels();
        _accompanyingTypes.push_back(Platform::TypeIdOf<P>());
    }

    Platform::Tasks::Task<> ShowWithTransition(const std::string& transitionKey,
                                               TaskToAwait taskToAwait = {});

    static void Describe(Platform::Assets::Fields<UIWindow>& f);

protected:
    const char* TraceKind() const override { return "window"; }

private:
    friend struct UIAuthoring;
    std::vector<Platform::Assets::TemplateRef<UIPanel>> _accompanyingPanels;
    std::vector<Platform::TypeId> _accompanyingTypes;
    bool _typesRead = false;
};

} // namespace Loomwork::Core::UI
