#pragma once
// The registry of operations: the Operations behaviour registers every operation on its own scene
// object when it is created; Run<T>() starts the registered operation of type T.

#include "framework/core/operations/OperationBase.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <any>
#include <type_traits>
#include <utility>

namespace Loomwork::Core::OperationsCore {

class Operations final : public Platform::Behaviour {
public:
    void OnCreate() override;

    /// Ends when the operation of type T has finished Run(); an unregistered type is logged
    /// ("[Operations]: {0} operation is not registered") and completes at once.
    template <class T> static Platform::Tasks::Task<> Run() { return RunRegistered(typeid(T), nullptr); }
    /// Ends when the operation of type T has finished Run(args). The argument must be exactly the
    /// operation's argument type (Run<RoundEndOperation>(true)); anything else is logged and the
    /// operation does not run.
    template <class T, class A> static Platform::Tasks::Task<> Run(A&& args) {
        std::any boxed;
        if constexpr (std::is_same_v<std::decay_t<A>, std::any>)
            boxed = std::forward<A>(args);
        else
            boxed = std::make_any<std::decay_t<A>>(std::forward<A>(args));
        return RunRegistered(typeid(T), &boxed);
    }

    /// The registered operation of type T, or null.
    template <class T> static T* Find() { return dynamic_cast<T*>(Find(typeid(T))); }
    static OperationBase<>* Find(const std::type_info& type);
    /// Registers an operation under its concrete type (the Operations behaviour does this).
    static void Register(OperationBase<>& operation);

private:
    static Platform::Tasks::Task<> RunRegistered(const std::type_info& type, std::any* args);
};

} // namespace Loomwork::Core::OperationsCore
