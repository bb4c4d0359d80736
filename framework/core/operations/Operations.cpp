#include "framework/core/operations/Operations.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <unordered_map>

namespace Loomwork::Core::OperationsCore {

using Platform::Tasks::Task;

namespace {
// Process-wide. Entries are weak: an operation destroyed with its scene reads as unregistered,
// and a later load of the scene registers its operations again.
std::unordered_map<Platform::TypeId, Platform::Ref<OperationBase<>>>& Registry() {
    static std::unordered_map<Platform::TypeId, Platform::Ref<OperationBase<>>> registry;
    return registry;
}
} // namespace

void OperationBase<void>::ReportIncorrectArguments(const std::string& operationType) {
    Platform::Log::Error("[Operations]: operation " + operationType + " called with incorrect arguments");
}

void Operations::OnCreate() {
    for (const auto& behaviour : Object().Behaviours())
        if (behaviour->IsAlive())
            if (auto* operation = dynamic_cast<OperationBase<>*>(behaviour.get())) Register(*operation);
}

void Operations::Register(OperationBase<>& operation) {
    Platform::Ref<OperationBase<>>& entry = Registry()[operation.GetTypeId()];
    if (!entry) entry = &operation;
}

OperationBase<>* Operations::Find(const std::type_info& type) {
    auto it = Registry().find(Platform::TypeId(type));
    return it == Registry().end() ? nullptr : it->second.Get();
}

Task<> Operations::RunRegistered(const std::type_info& type, std::any* args) {
    OperationBase<>* operation = Find(type);
    if (!operation) {
        Platform::Log::Error("[Operations]: " + Platform::QualifiedTypeName(type) +
                             " operation is not registered");
        return Platform::Tasks::CompletedTask();
    }
    return args ? operation->Run(std::move(*args)) : operation->Run();
}

} // namespace Loomwork::Core::OperationsCore
