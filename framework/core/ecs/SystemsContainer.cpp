#include "framework/core/ecs/SystemsContainer.h"

#include "framework/core/ArgumentError.h"
#include "framework/core/ecs/BaseSystem.h"
#include "platform/tasks/Tasks.h"

namespace Loomwork::Core::ECS {

using Platform::Ref;
using Platform::Tasks::Task;

void SystemsContainer::AddSystemToCatalog(BaseSystem* system, Platform::TypeId systemType) {
    if (!system) throw ArgumentError("system");
    if (CheckIfSystemCataloged(systemType)) {
        Platform::Log::Error("[SystemsContainer]: Couldn't add system to catalog " +
                             Platform::QualifiedTypeName(typeid(*system)) + " -> " + system->Object().Name() +
                             "! Another instance of this system is already added.");
        return;
    }
    _systemsCatalog.push_back(Entry{systemType, system});
}

void SystemsContainer::RemoveSystemFromCatalog(Platform::TypeId systemType, const BaseSystem* system) {
    std::erase_if(_systemsCatalog,
                  [&](const Entry& e) { return e.Type == systemType && (!system || e.System == system); });
}

BaseSystem* SystemsContainer::Find(Platform::TypeId systemType) const {
    for (const Entry& e : _systemsCatalog)
        if (e.Type == systemType) return e.System;
    return nullptr;
}

bool SystemsContainer::CheckIfSystemEnabled(Platform::TypeId systemType) const {
    const BaseSystem* system = Find(systemType);
    return system && system->Enabled();
}

void SystemsContainer::SetEnabledWithTag(std::string_view tag, bool enabled) {
    std::vector<Ref<BaseSystem>> snapshot;
    for (const Entry& e : _systemsCatalog)
        if (e.System->HasTag(tag)) snapshot.emplace_back(e.System);
    for (auto& system : snapshot)
        if (system) system->SetEnabled(enabled);
}

void SystemsContainer::SetEnabledAll(bool enabled) {
    std::vector<Ref<BaseSystem>> snapshot;
    for (const Entry& e : _systemsCatalog)
        snapshot.emplace_back(e.System);
    for (auto& system : snapshot)
        if (system) system->SetEnabled(enabled);
}

Task<> SystemsContainer::SystemInitializationAwaiter(Platform::TypeId systemType, std::string qualifiedName) {
    if (!CheckIfSystemCataloged(systemType)) {
        co_await Platform::Tasks::NextFrame();
        if (!CheckIfSystemCataloged(systemType)) {
            Platform::Log::Error("System " + qualifiedName + " is not cataloged.");
            co_return;
        }
    }
    Ref<BaseSystem> system(Find(systemType));
    if (system && !system->IsInitialized()) {
        // Named: GCC 12 destroys a capturing lambda twice when it is a temporary of a co_await.
        auto initialized = Platform::Tasks::WaitUntil([system] { return system && system->IsInitialized(); });
        co_await initialized;
    }
}

Task<> SystemsContainer::SystemsWithTagInitializationAwaiter(std::string tag) {
    return AwaitInitialization(true, std::move(tag));
}

Task<> SystemsContainer::AllSystemsInitializationAwaiter() {
    return AwaitInitialization(false, {});
}

Task<> SystemsContainer::AwaitInitialization(bool withTag, std::string tag) {
    if (_systemsCatalog.empty()) co_await Platform::Tasks::NextFrame();
    std::vector<Ref<BaseSystem>> snapshot;
    for (const Entry& e : _systemsCatalog)
        if (!withTag || e.System->HasTag(tag)) snapshot.emplace_back(e.System);
    for (const Ref<BaseSystem>& system : snapshot) {
        // A system destroyed meanwhile has left the catalog: nothing to wait for.
        if (!system || system->IsInitialized()) continue;
        auto initialized =
            Platform::Tasks::WaitUntil([system] { return !system || system->IsInitialized(); });
        co_await initialized;
    }
}

} // namespace Loomwork::Core::ECS
