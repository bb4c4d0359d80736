#pragma once
// Static facade of the UI manager for code without a manager reference: each call awaits the
// manager's registration first (SetFadeColor only looks it up).

#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"

namespace Loomwork::Core::UI {

class UIM {
public:
    template <class T>
    static Platform::Tasks::Task<T*> ResolveUIEntityAsync(float timeOut = UIManager::DEFAULT_TIMEOUT) {
        UIManager* m = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
        if (!m) co_return nullptr;
        co_return co_await m->ResolveUIEntityAsync<T>(timeOut);
    }
    template <class T>
    static Platform::Tasks::Task<> ShowWindowWithTransition(std::string transitionKey,
                                                            TaskToAwait taskToAwait = {}) {
        UIManager* m = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
        if (m) co_await m->ShowWindowWithTransition<T>(std::move(transitionKey), std::move(taskToAwait));
    }
    template <class T>
    static Platform::Tasks::Task<> ShowWindow(bool withPreviousWindowCloseAnimation = true) {
        UIManager* m = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
        if (m) co_await m->ShowWindow<T>(withPreviousWindowCloseAnimation);
    }
    static void SetFadeColor(const Platform::Color& color);
    static Platform::Tasks::Task<> Fade(float duration);
    static Platform::Tasks::Task<> FadeOut(float duration);
};

} // namespace Loomwork::Core::UI
