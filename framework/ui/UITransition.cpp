#include "framework/ui/UITransition.h"

#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"

namespace Loomwork::Core::UI {

using namespace Platform;

void UITransition::SetActiveOverlay(bool active) {
    if (auto* canvas = GetComponent<Platform::UI::Canvas>()) canvas->SetEnabled(active);
    if (auto* ray = GetComponent<Platform::UI::GraphicRaycaster>()) ray->SetEnabled(active);
}

Tasks::Task<> UITransition::PlayTransition(UIWindow* currentWindow, UIWindow* nextWindow,
                                           TaskToAwait taskToAwait) {
    BeforeStart();
    SetActiveOverlay(true);
    _currentWindow = Ref<UIWindow>(currentWindow);
    _nextWindow = Ref<UIWindow>(nextWindow);
    if (!taskToAwait) taskToAwait = [] { return Tasks::CompletedTask(); };
    co_await Transition(currentWindow, nextWindow, std::move(taskToAwait));
    SetActiveOverlay(false);
}

namespace {
template <class Keep> std::vector<UIPanel*> ShownDependent(UIWindow* next, Keep keep) {
    std::vector<UIPanel*> out;
    UIManager* manager = ManagersCore::Managers::Resolve<UIManager>();
    if (!manager) return out;
    for (UIPanel* panel : manager->ShowedPanels()) {
        if (!dynamic_cast<UIWindowDependentPanel*>(panel)) continue;
        bool listed = next && next->Accompanies(panel->GetTypeId());
        if (keep(listed)) out.push_back(panel);
    }
    return out;
}
} // namespace

std::vector<UIPanel*> UITransition::GetClosingPanels() const {
    return ShownDependent(_nextWindow.Get(), [](bool listed) { return !listed; });
}

std::vector<UIPanel*> UITransition::GetStayingPanels() const {
    return ShownDependent(_nextWindow.Get(), [](bool listed) { return listed; });
}

std::vector<UIPanel*> UITransition::GetOpeningPanels() const {
    std::vector<UIPanel*> out;
    UIManager* manager = ManagersCore::Managers::Resolve<UIManager>();
    UIWindow* next = _nextWindow.Get();
    if (!manager || !next) return out;
    std::vector<UIPanel*> shown = ShownDependent(next, [](bool) { return true; });
    for (TypeId type : next->AccompanyingPanels()) {
        auto* panel = dynamic_cast<UIPanel*>(manager->ResolveUIEntity(type));
        if (!panel || std::find(shown.begin(), shown.end(), panel) != shown.end()) continue;
        out.push_back(panel);
    }
    return out;
}

} // namespace Loomwork::Core::UI
