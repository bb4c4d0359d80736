#include "framework/core/managers/ManagersContainer.h"

#include "framework/core/ArgumentError.h"
#include "framework/core/managers/Manager.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Tasks.h"

namespace Loomwork::Core::ManagersCore {

using Platform::Ref;
using Platform::Tasks::Task;

void Manager<void>::ReportProhibitedMethod(const std::string& managerType, std::string_view methodName) {
    Platform::Log::Error("[Manager]: Prohibited method declared! Manager = " + managerType +
                         "; methodName = " + std::string(methodName));
}

void Manager<void>::ReportAlreadyRegistered(const std::string& managerType) {
    Platform::Log::Info("[Manager]: Manager " + managerType + " is already registered.");
}

void ManagersContainer::RegisterManager(const std::type_info& managerType, Manager<void>* manager) {
    if (!manager) throw ArgumentError("manager");
    auto [it, added] = _registeredManagers.try_emplace(Platform::TypeId(managerType), manager);
    if (!added) {
        Platform::Log::Error("[ManagersContainer]: Couldn't register manager " +
                             Platform::QualifiedTypeName(managerType) + " -> " + manager->Object().Name() +
                             "! Another instance of this manager is already registered.");
        return;
    }
    // Forced: the same manager registering again after a re-activation must wake its resolvers.
    _newRegisteredManager.SetValueAndForceNotify(Ref<Manager<void>>(manager));
}

void ManagersContainer::UnregisterManager(const std::type_info& managerType, Manager<void>* manager) {
    if (!manager) throw ArgumentError("manager");
    auto it = _registeredManagers.find(Platform::TypeId(managerType));
    if (it != _registeredManagers.end() && it->second == manager) _registeredManagers.erase(it);
}

Manager<void>* ManagersContainer::Find(const std::type_info& managerType) const {
    auto it = _registeredManagers.find(Platform::TypeId(managerType));
    return it == _registeredManagers.end() ? nullptr : it->second;
}

Task<Manager<void>*> ManagersContainer::ResolveAsync(const std::type_info& managerType, float timeOut) {
    if (Manager<void>* manager = Find(managerType)) co_return manager;

    const std::string name = Platform::QualifiedTypeName(managerType);
    Ref<ManagersContainer> self(this);
    Platform::Tasks::CancellationTokenSource timer;
    // Real time: the time-out must not stretch in slow motion or stop while paused.
    Platform::Rx::DisposableBag timerBag;
    Platform::Rx::Timer(timeOut, Platform::Clock::Unscaled)
        .Subscribe([&timer] { timer.Cancel(); })
        .AddTo(timerBag);
    // Only a manager that still holds the registration of the type (the last one registered may
    // have been deactivated since).
    const std::type_info* wanted = &managerType;
    auto registered = _newRegisteredManager.AsObservable().Where(
        [self, wanted](const Ref<Manager<void>>& m) { return m && self && self->Find(*wanted) == m.Get(); });
    try {
        Ref<Manager<void>> found = co_await Platform::Tasks::FirstValue(registered, timer.Token());
        co_return found.Get();
    } catch (const Platform::Tasks::OperationCancelled&) {
        if (!timer.IsCancellationRequested()) throw;
    }
    Platform::Log::Error("[ManagersContainer]: Awaiting for " + name + " Manager timed out!");
    co_return nullptr;
}

void ManagersContainer::AddManagerToCatalog(const std::type_info& managerType, const Manager<void>* owner) {
    if (IsCataloged(managerType)) {
        Platform::Log::Error("[ManagersContainer]: Couldn't add " + Platform::QualifiedTypeName(managerType) +
                             " manager to catalog Another instance of this manager is already added.");
        return;
    }
    _catalogedManagersTypes.push_back(CatalogEntry{&managerType, owner});
}

void ManagersContainer::RemoveManagerFromCatalog(const std::type_info& managerType,
                                                 const Manager<void>* owner) {
    std::erase_if(_catalogedManagersTypes, [&](const CatalogEntry& e) {
        return *e.Type == managerType && (!owner || !e.Owner || e.Owner == owner);
    });
}

bool ManagersContainer::IsCataloged(const std::type_info& managerType) const {
    for (const CatalogEntry& e : _catalogedManagersTypes)
        if (*e.Type == managerType) return true;
    return false;
}

Task<> ManagersContainer::AllManagersRegistrationAwaiter() {
    for (size_t i = 0; i < _catalogedManagersTypes.size(); ++i) {
        const std::type_info& type = *_catalogedManagersTypes[i].Type;
        co_await ResolveAsync(type, DEFAULT_TIMEOUT);
    }
}

} // namespace Loomwork::Core::ManagersCore
