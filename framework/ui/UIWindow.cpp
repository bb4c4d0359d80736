#include "framework/ui/UIWindow.h"

#include "framework/ui/UIManager.h"
#include "framework/ui/UIPanel.h"

#include <algorithm>

namespace Loomwork::Core::UI {

using namespace Platform;

const std::vector<TypeId>& UIWindow::AccompanyingPanels() {
    if (!_typesRead) {
        _typesRead = true;
        std::vector<TypeId> fromTemplates;
        for (const auto& ref : _accompanyingPanels) {
            const Assets::ObjectTemplate* t = ref.Get();
            if (!t) continue;
            for (const Assets::TemplateComponent& c : t->Root().EffectiveComponents())
                if (c.Type->IsA<UIPanel>()) {
                    fromTemplates.push_back(c.Type->Id);
                    break;
                }
        }
        _accompanyingTypes.insert(_accompanyingTypes.begin(), fromTemplates.begin(), fromTemplates.end());
    }
    return _accompanyingTypes;
}

bool UIWindow::Accompanies(TypeId panelType) {
    const auto& types = AccompanyingPanels();
    return std::find(types.begin(), types.end(), panelType) != types.end();
}

Tasks::Task<> UIWindow::ShowWithTransition(const std::string& transitionKey, TaskToAwait taskToAwait) {
    UIManager* manager = Manager();
    if (!manager) {
        LogError("UI Manager is not initialized yet.");
        return {};
    }
    return manager->ShowWindowWithTransition(*this, transitionKey, std::move(taskToAwait));
}

void UIWindow::Describe(Assets::Fields<UIWindow>& f) {
    f.Base<UIEntity>().Field("_accompanyingPanels", &UIWindow::_accompanyingPanels);
}

} // namespace Loomwork::Core::UI
