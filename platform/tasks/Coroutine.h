#pragma once
// The one place that includes the coroutine support header: the web toolchain needs a shim here.
// Everything else in the code base names these aliases.

#if __has_include(<coroutine>)
#include <coroutine>
namespace Platform::Tasks {
template <class Promise = void> using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
inline CoroutineHandle<> NoopCoroutine() {
    return std::noop_coroutine();
}
} // namespace Platform::Tasks
#elif __has_include(<experimental/coroutine>)
// The web toolchain's C++ library still keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace Platform::Tasks {
template <class Promise = void> using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
inline CoroutineHandle<> NoopCoroutine() {
    return std::experimental::noop_coroutine();
}
} // namespace Platform::Tasks
#else
#error "This toolchain has no <coroutine>; add its shim to platform/tasks/Coroutine.h"
#endif
