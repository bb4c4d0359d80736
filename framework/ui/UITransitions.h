#pragma once
// The UI manager's transitions by key (from the UI configuration) and the way a window opens
// through one: the transition covers the screen, the old window and the panels the new window
// does not list go when it says so, the new window opens when it says so, then it uncovers.

#include "framework/ui/UITransition.h"
#include "platform/core/Ref.h"

#include <string>
#include <unordered_map>

namespace Loomwork::Core::UI {

class UIManager;

class UITransitions {
public:
    void Add(const std::string& key, UITransition& transition);
    /// The transition of `key`; null (with an error logged by `manager`) when there is none.
    UITransition* Find(const UIManager& manager, const std::string& key) const;

    /// Opens `windowToOpen` through the transition of `key` (or directly when there is none).
    Platform::Tasks::Task<> ShowWindow(UIManager& manager, UIWindow& windowToOpen, const std::string& key,
                                       TaskToAwait taskToAwait);
    /// Plays the transition of `key` over the current window.
    Platform::Tasks::Task<> Play(UIManager& manager, const std::string& key, TaskToAwait taskToAwait);

private:
    std::unordered_map<std::string, Platform::Ref<UITransition>> _available;
};

} // namespace Loomwork::Core::UI
