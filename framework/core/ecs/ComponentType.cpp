#include "framework/core/ecs/ComponentType.h"

#include <deque>
#include <unordered_map>

namespace Loomwork::Core::ECS {

namespace {
struct Registry {
    std::unordered_map<Platform::TypeId, uint32_t> Index;
    std::deque<std::string> Names; // stable references
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
} // namespace

ComponentType ComponentType::OfRuntime(const std::type_info& type) {
    Registry& registry = TheRegistry();
    auto [it, added] = registry.Index.try_emplace(Platform::TypeId(type), uint32_t(registry.Names.size()));
    if (added) registry.Names.push_back(Platform::QualifiedTypeName(type));
    return ComponentType(it->second);
}

const std::string& ComponentType::QualifiedName() const {
    return TheRegistry().Names[_index];
}

} // namespace Loomwork::Core::ECS
