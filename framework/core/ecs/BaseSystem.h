#pragma once
// Systems: behaviours of the main scene that hold the game's logic. A concrete system derives
// through System<Self, Base, Attributes...> (System.h) from BaseSystem, OnEntitySystem or
// OnComponentSystem<T>, and overrides the hooks below; the engine handlers are final here.
//
// At each activation a system initialises: Initialized turns false, OnSystemEnable() is awaited
// and (for entity systems) the matching entities are taken; then Initialized turns true and the
// per-frame hooks start running. Deactivating the system cancels a pending initialisation.

#include "framework/core/MBSystemWithLog.h"
#include "framework/core/ecs/SystemAttributes.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/tasks/Tasks.h"

#include <memory>
#include <string>
#include <vector>

namespace Loomwork::Core::ECS {

class BaseSystem : public MBSystemWithLog {
public:
    /// Tags from SystemTags, without duplicates.
    const std::vector<std::string>& Tags() const { return _tags; }
    bool HasTag(std::string_view tag) const;
    /// False until the initialisation of the current activation has completed.
    Platform::Rx::ReadOnlyReactiveProperty<bool> Initialized() const { return _initialized.AsReadOnly(); }
    bool IsInitialized() const { return _initialized.Value(); }

    /// The merged class attributes of the concrete system (System<> overrides this).
    virtual const SystemAttributeLists& Attributes() const;
    /// A System<> base without attributes of its own.
    static const SystemAttributeLists& ClassAttributes();

    // Engine handlers, closed to subclasses.
    void OnCreate() final;
    void OnFirstTick() final;
    void OnActivate() final;
    void OnTick() final;
    void OnPhysicsStep() final;
    void OnLateTick() final;
    void OnDeactivate() final;
    void OnDestroy() final;

protected:
    BaseSystem();
    ~BaseSystem() override;

    /// Runs at each activation; entity callbacks start only after it has completed.
    virtual Platform::Tasks::Task<> OnSystemEnable();
    virtual void OnSystemDisable() {}
    virtual void OnSystemUpdate() {}
    virtual void OnSystemFixedUpdate() {}
    virtual void OnSystemLateUpdate() {}

    /// Steps of one activation's initialisation; OnEntitySystem adds the entity tracking.
    virtual Platform::Tasks::Task<> Initialization(Platform::Tasks::CancellationToken token);

    // Framework steps of the lifecycle, extended by the entity and component systems.
    /// After cataloging at creation.
    virtual void SystemCreated() {}
    /// First step of each activation.
    virtual void SystemActivating() {}
    /// Inside the initialisation, once OnSystemEnable() has completed uncancelled.
    virtual void SystemInitializing() {}
    /// First step of each deactivation.
    virtual void SystemDeactivatingFirst() {}
    /// Last step of each deactivation.
    virtual void SystemDeactivated() {}

    /// Logs "Missing required system! ..." for every RequireAnotherSystems type not enabled.
    void CheckRequiredSystems() const;

    static void ReportProhibitedMethod(std::string_view shortName, const std::string& systemType,
                                       std::string_view methodName);

    Platform::Rx::DisposableBag LifetimeDisposables;
    Platform::Rx::ReactiveProperty<bool> _initialized{false};

private:
    Platform::Tasks::Task<> Activation(Platform::Tasks::CancellationToken token);

    std::vector<std::string> _tags;
    std::unique_ptr<Platform::Tasks::CancellationTokenSource> _initializationCT;
};

} // namespace Loomwork::Core::ECS
