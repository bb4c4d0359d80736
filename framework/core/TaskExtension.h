#pragma once
// Starting tasks whose completion does not matter.

#include "platform/tasks/Combinators.h"

namespace Loomwork::Core::TaskExtension {

/// Fire and forget: returns at once; a later failure is logged as an error by the tasks module.
template <class T> void RunParallel(Platform::Tasks::Task<T> task) {
    Platform::Tasks::RunParallel(std::move(task));
}

} // namespace Loomwork::Core::TaskExtension
