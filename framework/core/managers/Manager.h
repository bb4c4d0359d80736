#pragma once
// Managers: the long-lived services of the application, one behaviour per manager type. A concrete
// manager derives from Manager<Itself>, overrides ManagerInitialization() (awaiting the managers
// it needs with Managers::ResolveAsync<T>()) and OnManagerDisable(); once the initialisation has
// completed the manager registers in the ManagersContainer. Per-frame handlers (OnTick,
// OnPhysicsStep, OnLateTick) stay open to managers; the lifecycle handlers are final.

#include "framework/core/EngineHandlers.h"
#include "framework/core/MBWithLog.h"
#include "framework/core/managers/ManagersContainer.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Combinators.h"
#include "platform/tasks/Task.h"

#include <cstdint>

namespace Loomwork::Core::ManagersCore {

template <class T = void> class Manager;

/// The untyped base. A manager that registers itself by hand (the UI manager) derives from it
/// directly and calls ManagersContainer::RegisterManager<Itself>(this) when it is activated.
template <> class Manager<void> : public MBWithLog {
protected:
    Manager() = default;

    static void ReportProhibitedMethod(const std::string& managerType, std::string_view methodName);
    static void ReportAlreadyRegistered(const std::string& managerType);
};

template <class T> class Manager : public Manager<void> {
public:
    static constexpr uint8_t kSealedHandlers = Platform::kHandlerFirstTick;

    /// Inside ManagerInitialization(): registers at once instead of after the initialisation
    /// (logs and does nothing when a T is already registered).
    void ForceRegistration() {
        _skipRegistrationOnEnable = true;
        ManagersContainer* container = ManagersContainer::Instance();
        if (!container) return;
        if (container->Find(typeid(T))) {
            ReportAlreadyRegistered(Platform::TypeName<T>::Qualified());
            return;
        }
        container->RegisterManager<T>(static_cast<T*>(this));
    }
    /// Inside ManagerInitialization(): this activation never registers (log the reason first).
    void AbortRegistration() {
        _skipRegistrationOnEnable = true;
        LifetimeDisposables.Clear();
        if (ManagersContainer* container = ManagersContainer::Existing())
            container->UnregisterManager<T>(static_cast<T*>(this));
    }

    // Engine handlers, closed to subclasses.
    void OnCreate() final {
        if (ManagersContainer* container = ManagersContainer::Instance())
            container->AddManagerToCatalog(typeid(T), this);
    }
    void OnActivate() final {
        _skipRegistrationOnEnable = false;
        // Returns at the first wait of the initialisation; a failure of it is logged.
        Platform::Tasks::RunParallel(Activation(++_activation));
    }
    void OnFirstTick() final {}
    void OnDeactivate() final {
        ++_activation; // a pending initialisation of this activation no longer registers
        if (ManagersContainer* container = ManagersContainer::Existing())
            container->UnregisterManager<T>(static_cast<T*>(this));
        LifetimeDisposables.Clear();
        OnManagerDisable();
    }
    void OnDestroy() final {
        if (ManagersContainer* container = ManagersContainer::Existing())
            container->RemoveManagerFromCatalog(typeid(T), this);
    }

protected:
    Manager() {
        ForEachDeclaredHandler<T>(kManagerLifecycleHandlers, [](std::string_view name) {
            ReportProhibitedMethod(Platform::TypeName<T>::Qualified(), name);
        });
    }

    /// Sets the manager up; it becomes resolvable when this completes.
    virtual Platform::Tasks::Task<> ManagerInitialization() { return Platform::Tasks::CompletedTask(); }
    virtual void OnManagerDisable() {}

    /// Cleared when the manager is deactivated or aborts its registration.
    Platform::Rx::DisposableBag LifetimeDisposables;

private:
    Platform::Tasks::Task<> Activation(uint32_t activation) {
        co_await ManagerInitialization();
        // Registers only if still in the same activation (a deactivation ends this coroutine).
        if (_activation != activation || _skipRegistrationOnEnable) co_return;
        if (ManagersContainer* container = ManagersContainer::Instance())
            container->RegisterManager<T>(static_cast<T*>(this));
    }

    bool _skipRegistrationOnEnable = false;
    uint32_t _activation = 0;
};

} // namespace Loomwork::Core::ManagersCore
