#pragma once
// The container of managers: the long-lived services of the application, one per type. A manager
// is cataloged while it exists and registered once its initialisation has completed; code takes a
// registered manager with Resolve<T>() or awaits its registration with ResolveAsync<T>().

#include "framework/core/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/tasks/Task.h"

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Loomwork::Core::ManagersCore {

template <class T> class Manager;

class ManagersContainer final : public Singleton<ManagersContainer> {
public:
    static constexpr float DEFAULT_TIMEOUT = 30.0f;

    /// Stores the manager under T and wakes the resolvers waiting for it. Refused with an error
    /// when another manager is registered under T. A missing manager is an ArgumentError.
    template <class T> void RegisterManager(T* manager) { RegisterManager(typeid(T), manager); }
    /// Removes the entry under T if it holds this manager. A missing manager is an ArgumentError.
    template <class T> void UnregisterManager(T* manager) { UnregisterManager(typeid(T), manager); }
    void RegisterManager(const std::type_info& managerType, Manager<void>* manager);
    void UnregisterManager(const std::type_info& managerType, Manager<void>* manager);

    /// The registered manager of type T, or null. One map look-up.
    template <class T> T* Resolve() const { return dynamic_cast<T*>(Find(typeid(T))); }
    Manager<void>* Find(const std::type_info& managerType) const;

    /// The manager of type T once it is registered: at once when it is, otherwise in the frame of its
    /// registration; null (with an error) after `timeOut` seconds of real time.
    template <class T> Platform::Tasks::Task<T*> ResolveAsync(float timeOut = DEFAULT_TIMEOUT);
    Platform::Tasks::Task<Manager<void>*> ResolveAsync(const std::type_info& managerType, float timeOut);

    /// Catalogs a type when its manager is created; a type cataloged twice is refused with an error.
    void AddManagerToCatalog(const std::type_info& managerType, const Manager<void>* owner = nullptr);
    /// Removes the type (only when `owner` cataloged it, if given).
    void RemoveManagerFromCatalog(const std::type_info& managerType, const Manager<void>* owner = nullptr);
    bool IsCataloged(const std::type_info& managerType) const;
    size_t CatalogSize() const { return _catalogedManagersTypes.size(); }

    /// Awaits ResolveAsync(type, 30) for each cataloged type in catalog order (types cataloged
    /// during the wait are awaited too).
    Platform::Tasks::Task<> AllManagersRegistrationAwaiter();

private:
    struct CatalogEntry {
        const std::type_info* Type;
        const Manager<void>* Owner;
    };

    std::unordered_map<Platform::TypeId, Manager<void>*> _registeredManagers;
    Platform::Rx::ReactiveProperty<Platform::Ref<Manager<void>>> _newRegisteredManager;
    std::vector<CatalogEntry> _catalogedManagersTypes;
};

template <class T> Platform::Tasks::Task<T*> ManagersContainer::ResolveAsync(float timeOut) {
    Manager<void>* manager = co_await ResolveAsync(typeid(T), timeOut);
    co_return dynamic_cast<T*>(manager);
}

} // namespace Loomwork::Core::ManagersCore
