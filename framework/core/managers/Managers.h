#pragma once
// The static facade of the managers container.

#include "framework/core/managers/ManagersContainer.h"

namespace Loomwork::Core::ManagersCore {

class Managers {
public:
    /// The registered manager of type T, or null.
    template <class T> static T* Resolve() {
        ManagersContainer* container = ManagersContainer::Instance();
        return container ? container->Resolve<T>() : nullptr;
    }
    /// The manager of type T once registered; null after 30 s of real time (an error is logged).
    template <class T> static Platform::Tasks::Task<T*> ResolveAsync() {
        ManagersContainer* container = ManagersContainer::Instance();
        if (!container) return Platform::Tasks::Task<T*>::FromResult(nullptr);
        return container->ResolveAsync<T>(ManagersContainer::DEFAULT_TIMEOUT);
    }
    /// Completes when every cataloged manager type has registered or timed out.
    static Platform::Tasks::Task<> AllManagersRegistration() {
        ManagersContainer* container = ManagersContainer::Instance();
        if (!container) return Platform::Tasks::CompletedTask();
        return container->AllManagersRegistrationAwaiter();
    }
};

} // namespace Loomwork::Core::ManagersCore
