#pragma once
// The catalog of systems: one system per concrete type, in the order they were cataloged. Switches
// systems by tag and tells when they have initialised.

#include "framework/core/Singleton.h"
#include "platform/core/TypeName.h"
#include "platform/tasks/Task.h"

#include <string>
#include <string_view>
#include <vector>

namespace Loomwork::Core::ECS {

class BaseSystem;

class SystemsContainer final : public Singleton<SystemsContainer> {
public:
    struct Entry {
        Platform::TypeId Type;
        BaseSystem* System;
    };

    /// Catalogs `system` under `systemType`; a second system of a cataloged type is refused with an
    /// error and runs on uncataloged. A missing system is an ArgumentError ("system").
    void AddSystemToCatalog(BaseSystem* system, Platform::TypeId systemType);
    /// Removes the type's entry. With `system` given, only when the entry holds that system (so a
    /// refused duplicate going away does not take the cataloged one with it).
    void RemoveSystemFromCatalog(Platform::TypeId systemType, const BaseSystem* system = nullptr);

    bool CheckIfSystemCataloged(Platform::TypeId systemType) const { return Find(systemType) != nullptr; }
    template <class T> bool CheckIfSystemCataloged() const {
        return CheckIfSystemCataloged(Platform::TypeIdOf<T>());
    }
    /// The enabled flag of the cataloged system of that type; false if none is cataloged.
    bool CheckIfSystemEnabled(Platform::TypeId systemType) const;
    template <class T> bool CheckIfSystemEnabled() const {
        return CheckIfSystemEnabled(Platform::TypeIdOf<T>());
    }
    /// The cataloged system of that type, or null.
    BaseSystem* Find(Platform::TypeId systemType) const;
    template <class T> T* Find() const { return dynamic_cast<T*>(Find(Platform::TypeIdOf<T>())); }

    const std::vector<Entry>& Catalog() const { return _systemsCatalog; }

    void DisableSystemsWithTag(std::string_view tag) { SetEnabledWithTag(tag, false); }
    void EnableSystemsWithTag(std::string_view tag) { SetEnabledWithTag(tag, true); }
    void DisableAllRegisteredSystems() { SetEnabledAll(false); }
    void EnableAllRegisteredSystems() { SetEnabledAll(true); }

    /// Completes once the system of type T has initialised; when T is not cataloged after one
    /// frame, logs "System {0} is not cataloged." and completes.
    template <class T> Platform::Tasks::Task<> SystemInitializationAwaiter() {
        return SystemInitializationAwaiter(Platform::TypeIdOf<T>(), Platform::TypeName<T>::Qualified());
    }
    Platform::Tasks::Task<> SystemInitializationAwaiter(Platform::TypeId systemType,
                                                        std::string qualifiedName);
    /// Completes once every cataloged system with the tag has initialised (one after the other).
    Platform::Tasks::Task<> SystemsWithTagInitializationAwaiter(std::string tag);
    /// Completes once every cataloged system has initialised; with an empty catalog it waits one
    /// frame first. A system that never initialises keeps it pending.
    Platform::Tasks::Task<> AllSystemsInitializationAwaiter();

private:
    void SetEnabledWithTag(std::string_view tag, bool enabled);
    void SetEnabledAll(bool enabled);
    Platform::Tasks::Task<> AwaitInitialization(bool withTag, std::string tag);

    std::vector<Entry> _systemsCatalog;
};

} // namespace Loomwork::Core::ECS
