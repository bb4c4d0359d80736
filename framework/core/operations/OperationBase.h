#pragma once
// Operations: named, reusable asynchronous steps of the application flow, started by type through
// Operations::Run<T>() without a reference to the object that implements them.
//
//   class PreloadOperation : public OperationBase<> { Task<> Run() override; };
//   class RoundEndOperation : public OperationBase<bool> { Task<> Run(bool won) override; };
//
// A subclass of OperationBase<A> that overrides Run(A) hides the other Run overloads in its own
// scope; add `using OperationBase<A>::Run;` to call them on the concrete type.

#include "framework/core/MBWithLog.h"
#include "platform/core/TypeName.h"
#include "platform/tasks/Task.h"

#include <any>
#include <type_traits>

namespace Loomwork::Core::OperationsCore {

template <class TArgs = void> class OperationBase;

/// An operation without an argument (and the untyped base of all operations).
template <> class OperationBase<void> : public MBWithLog {
public:
    virtual Platform::Tasks::Task<> Run() { return Platform::Tasks::CompletedTask(); }
    /// With an untyped argument; a plain operation ignores it and does not run.
    virtual Platform::Tasks::Task<> Run(std::any /*args*/) { return Platform::Tasks::CompletedTask(); }

protected:
    OperationBase() = default;
    static void ReportIncorrectArguments(const std::string& operationType);
};

/// An operation taking an argument of type TArgs.
template <class TArgs> class OperationBase : public OperationBase<void> {
    static_assert(!std::is_same_v<TArgs, std::any>, "an operation's argument has a concrete type");

public:
    /// Runs Run(TArgs) with the default value of TArgs.
    Platform::Tasks::Task<> Run() override { return Run(TArgs{}); }
    /// Runs Run(TArgs) when `args` holds exactly a TArgs; otherwise logs the mismatch and does not run.
    Platform::Tasks::Task<> Run(std::any args) override {
        if (const TArgs* value = std::any_cast<TArgs>(&args)) return Run(*value);
        ReportIncorrectArguments(TypeQualifiedName());
        return Platform::Tasks::CompletedTask();
    }
    virtual Platform::Tasks::Task<> Run(TArgs /*args*/) { return Platform::Tasks::CompletedTask(); }

protected:
    OperationBase() = default;
};

} // namespace Loomwork::Core::OperationsCore
