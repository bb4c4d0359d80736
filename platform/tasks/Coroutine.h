#pragma once
// The one place that includes the coroutine support header: the web toolchain needs a shim here.
// Everything else in the code base names these aliases.

#if __has_include(<coroutine>)
#include <coroutine>
namespace Platform::Tasks {
template <class Promise = void> using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
} // namespace Platform::Tasks
#else
#error "This toolchain has no <coroutine>; add its shim to platform/tasks/Coroutine.h"
#endif
