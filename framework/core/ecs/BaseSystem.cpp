#include "framework/core/ecs/BaseSystem.h"

#include "framework/core/ecs/SystemsContainer.h"

#include <algorithm>

namespace Loomwork::Core::ECS {

using Platform::Tasks::CancellationToken;
using Platform::Tasks::Task;

BaseSystem::BaseSystem() = default;
BaseSystem::~BaseSystem() = default;

const SystemAttributeLists& BaseSystem::ClassAttributes() {
    static const SystemAttributeLists none;
    return none;
}

const SystemAttributeLists& BaseSystem::Attributes() const {
    return ClassAttributes();
}

bool BaseSystem::HasTag(std::string_view tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

void BaseSystem::ReportProhibitedMethod(std::string_view shortName, const std::string& systemType,
                                        std::string_view methodName) {
    // Reported while the object is being built, before it has a scene object to point at.
    std::string text = "<b>[";
    text += shortName;
    text += "]:</b> Prohibited method declared! System = ";
    text += systemType;
    text += "; methodName = ";
    text += methodName;
    Platform::Log::Error(text);
}

Task<> BaseSystem::OnSystemEnable() {
    co_return;
}

Task<> BaseSystem::Initialization(CancellationToken token) {
    _initialized.SetValue(false);
    co_await OnSystemEnable();
    // Deactivation cancels the token before this object can be destroyed, so a live token
    // means `this` is still there.
    token.ThrowIfCancellationRequested();
    SystemInitializing();
    _initialized.SetValue(true);
}

Task<> BaseSystem::Activation(CancellationToken token) {
    co_await Initialization(token);
    CheckRequiredSystems();
}

void BaseSystem::CheckRequiredSystems() const {
    const SystemsContainer* container = SystemsContainer::Existing();
    for (const SystemTypeRef& required : Attributes().RequiredSystems)
        if (!container || !container->CheckIfSystemEnabled(required.Id))
            LogError("Missing required system! EntitySystem = " + TypeQualifiedName() +
                     "; requiredSystem = " + required.QualifiedName);
}

void BaseSystem::OnCreate() {
    _initialized.SetValue(false);
    _tags.clear();
    for (const std::string& tag : Attributes().Tags)
        if (!HasTag(tag)) _tags.push_back(tag);
    if (SystemsContainer* container = SystemsContainer::Instance())
        container->AddSystemToCatalog(this, GetTypeId());
    SystemCreated();
}

void BaseSystem::OnFirstTick() {
    CheckRequiredSystems();
}

void BaseSystem::OnActivate() {
    SystemActivating();
    _initializationCT = std::make_unique<Platform::Tasks::CancellationTokenSource>();
    Platform::Tasks::RunParallel(Activation(_initializationCT->Token()));
}

void BaseSystem::OnTick() {
    if (_initialized.Value()) OnSystemUpdate();
}

void BaseSystem::OnPhysicsStep() {
    if (_initialized.Value()) OnSystemFixedUpdate();
}

void BaseSystem::OnLateTick() {
    if (_initialized.Value()) OnSystemLateUpdate();
}

void BaseSystem::OnDeactivate() {
    SystemDeactivatingFirst();
    if (_initializationCT) {
        auto source = std::move(_initializationCT);
        source->Cancel();
    }
    LifetimeDisposables.Clear();
    OnSystemDisable();
    SystemDeactivated();
}

void BaseSystem::OnDestroy() {
    if (SystemsContainer* container = SystemsContainer::Existing())
        container->RemoveSystemFromCatalog(GetTypeId(), this);
}

} // namespace Loomwork::Core::ECS
