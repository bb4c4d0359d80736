#include "framework/ui/UITransitions.h"

#include "framework/ui/UIManager.h"
#include "platform/tasks/Combinators.h"

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::Task;

void UITransitions::Add(const std::string& key, UITransition& transition) {
    _available[key] = Ref<UITransition>(transition);
}

UITransition* UITransitions::Find(const UIManager& manager, const std::string& key) const {
    auto found = _available.find(key);
    UITransition* transition = found == _available.end() ? nullptr : found->second.Get();
    if (!transition) manager.LogError("Transition with key=\"" + key + "\" not found in UIConfig!");
    return transition;
}

Task<> UITransitions::ShowWindow(UIManager& manager, UIWindow& windowToOpen, const std::string& key,
                                 TaskToAwait taskToAwait) {
    UITransition* transition = Find(manager, key);
    if (!transition) {
        co_await manager.ShowWindow(windowToOpen, true);
        co_return;
    }
    Ref<UIManager> owner(manager);
    Ref<UIWindow> next(windowToOpen);
    Ref<UIWindow> current = manager.CurrentWindow().Value();
    std::vector<Ref<UIPanel>> closing;
    for (UIPanel* panel : manager.ShowedPanels())
        if (dynamic_cast<UIWindowDependentPanel*>(panel) && !windowToOpen.Accompanies(panel->GetTypeId()))
            closing.emplace_back(panel);

    Rx::DisposableBag signals; // the signals end with this transition
    transition->CloseCurrentWindow.AsObservable()
        .First()
        .Subscribe([owner, current, closing] {
            UIManager* m = owner.Get();
            if (!m) return;
            if (UIWindow* w = current.Get()) Tasks::RunParallel(m->HideWindowBase(*w, false));
            for (auto it = closing.rbegin(); it != closing.rend(); ++it)
                if (UIPanel* p = it->Get()) Tasks::RunParallel(m->HidePanel(*p, false));
        })
        .AddTo(signals);
    transition->OpenNextWindow.AsObservable()
        .First()
        .Subscribe([owner, next] {
            UIManager* m = owner.Get();
            if (m && next) Tasks::RunParallel(m->OpenWindowBase(*next.Get(), true));
        })
        .AddTo(signals);
    co_await transition->PlayTransition(current.Get(), &windowToOpen, std::move(taskToAwait));
}

Task<> UITransitions::Play(UIManager& manager, const std::string& key, TaskToAwait taskToAwait) {
    UITransition* transition = Find(manager, key);
    if (!transition) return {};
    UIWindow* current = manager.CurrentWindow().Value().Get();
    return transition->PlayTransition(current, current, std::move(taskToAwait));
}

} // namespace Loomwork::Core::UI
