#include "framework/core/ecs/Systems.h"

#include "framework/core/ecs/BaseSystem.h"
#include "framework/core/ecs/SystemTypes.h"
#include "framework/core/ecs/SystemsContainer.h"

namespace Loomwork::Core::ECS {

namespace {
// Marks the engine that has had its automatic registration (a new engine lacks the mark).
struct AutomaticRegistrationDone {};
} // namespace

Platform::Tasks::Task<> Systems::AllSystemsInitialization() {
    if (SystemsContainer* container = SystemsContainer::Instance())
        co_await container->AllSystemsInitializationAwaiter();
}

int Systems::RegisterAutomaticSystems() {
    if (!Platform::Engine::HasCurrent()) return 0;
    Platform::Engine& engine = Platform::Engine::Current();
    static AutomaticRegistrationDone mark;
    if (engine.Service<AutomaticRegistrationDone>() == &mark) return 0;
    engine.SetService(&mark);

    int added = 0;
    for (const SystemTypes::Entry& type : SystemTypes::All()) {
        if (!type.Attributes().RegisterAutomatically) continue;
        SystemsContainer* container = SystemsContainer::Instance();
        if (!container) return added;
        if (container->CheckIfSystemCataloged(type.Type)) {
            Platform::Log::Info("System " + *type.QualifiedName + " is already registered.");
            continue;
        }
        if (type.AddTo(container->Object())) ++added; // null for abstract classes
    }
    return added;
}

} // namespace Loomwork::Core::ECS
