#pragma once
// Which engine handlers a class declares itself. Framework bases mark the engine handlers final,
// so redefining one does not compile; what still compiles is a member of the same name with other
// parameters (or a static one), which these traits find so the framework can report it when the
// object is constructed.
//
// A handler counts as declared by T when name lookup from T finds it in T itself (the class of
// the member pointer is T), or when the name does not resolve to a single member (an overload
// set, which only code below the framework can add).

#include <array>
#include <string_view>
#include <type_traits>

namespace Loomwork::Core {

enum class EngineHandler { FirstTick, Create, Activate, Deactivate, Destroy, Tick, LateTick, PhysicsStep };

constexpr std::string_view EngineHandlerName(EngineHandler handler) {
    constexpr std::array<std::string_view, 8> names{"OnFirstTick", "OnCreate", "OnActivate", "OnDeactivate",
                                                    "OnDestroy",   "OnTick",   "OnLateTick", "OnPhysicsStep"};
    return names[static_cast<size_t>(handler)];
}

namespace Detail {
template <class P> struct MemberClass { using Type = void; };
template <class M, class C> struct MemberClass<M C::*> { using Type = C; };

#define LOOMWORK_DECLARES_HANDLER(NAME)                                                                      \
    template <class T> constexpr bool Declares##NAME() {                                                     \
        if constexpr (requires { &T::NAME; }) {                                                              \
            using Pointer = decltype(&T::NAME);                                                              \
            if constexpr (std::is_member_pointer_v<Pointer>)                                                 \
                return std::is_same_v<typename MemberClass<Pointer>::Type, T>;                               \
            else                                                                                             \
                return true;                                                                                 \
        } else {                                                                                             \
            return true;                                                                                     \
        }                                                                                                    \
    }
LOOMWORK_DECLARES_HANDLER(OnFirstTick)
LOOMWORK_DECLARES_HANDLER(OnCreate)
LOOMWORK_DECLARES_HANDLER(OnActivate)
LOOMWORK_DECLARES_HANDLER(OnDeactivate)
LOOMWORK_DECLARES_HANDLER(OnDestroy)
LOOMWORK_DECLARES_HANDLER(OnTick)
LOOMWORK_DECLARES_HANDLER(OnLateTick)
LOOMWORK_DECLARES_HANDLER(OnPhysicsStep)
#undef LOOMWORK_DECLARES_HANDLER
} // namespace Detail

/// Whether T itself declares a member named like the handler.
template <class T> constexpr bool DeclaresHandler(EngineHandler handler) {
    switch (handler) {
    case EngineHandler::FirstTick:
        return Detail::DeclaresOnFirstTick<T>();
    case EngineHandler::Create:
        return Detail::DeclaresOnCreate<T>();
    case EngineHandler::Activate:
        return Detail::DeclaresOnActivate<T>();
    case EngineHandler::Deactivate:
        return Detail::DeclaresOnDeactivate<T>();
    case EngineHandler::Destroy:
        return Detail::DeclaresOnDestroy<T>();
    case EngineHandler::Tick:
        return Detail::DeclaresOnTick<T>();
    case EngineHandler::LateTick:
        return Detail::DeclaresOnLateTick<T>();
    case EngineHandler::PhysicsStep:
        return Detail::DeclaresOnPhysicsStep<T>();
    }
    return false;
}

/// The handlers components and systems must leave to the framework, in reporting order.
inline constexpr std::array<EngineHandler, 8> kAllLifecycleHandlers{
    EngineHandler::FirstTick, EngineHandler::Create, EngineHandler::Activate, EngineHandler::Deactivate,
    EngineHandler::Destroy,   EngineHandler::Tick,   EngineHandler::LateTick, EngineHandler::PhysicsStep};
/// Managers may keep per-frame handlers.
inline constexpr std::array<EngineHandler, 5> kManagerLifecycleHandlers{
    EngineHandler::FirstTick, EngineHandler::Create, EngineHandler::Activate, EngineHandler::Deactivate,
    EngineHandler::Destroy};

/// Calls report(name) for each handler of `handlers` that T declares itself, in order.
template <class T, size_t N, class F>
void ForEachDeclaredHandler(const std::array<EngineHandler, N>& handlers, F&& report) {
    for (EngineHandler handler : handlers)
        if (DeclaresHandler<T>(handler)) report(EngineHandlerName(handler));
}

} // namespace Loomwork::Core
