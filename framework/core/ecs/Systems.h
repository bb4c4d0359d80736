#pragma once
// The static facade of the systems.

#include "platform/tasks/Task.h"

namespace Loomwork::Core::ECS {

class Systems {
public:
    /// Completes once every cataloged system has initialised (SystemsContainer's awaiter).
    static Platform::Tasks::Task<> AllSystemsInitialization();

    /// Adds one instance of every non-abstract system class marked RegisterAutomatically to the
    /// scene object of the SystemsContainer; a type that is already cataloged is logged ("System
    /// {0} is already registered.") and skipped. Runs once per engine; the boot calls it after the
    /// first scene has loaded. Returns how many systems it added.
    static int RegisterAutomaticSystems();
};

} // namespace Loomwork::Core::ECS
