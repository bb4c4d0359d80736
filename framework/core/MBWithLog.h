#pragma once
// Base of every framework and game behaviour that reports something: messages carry the concrete
// class's short name as a prefix and the behaviour's scene object as context.

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

#include <string>
#include <string_view>

namespace Loomwork::Core {

class MBWithLog : public Platform::Behaviour {
public:
    /// "<b>[" + short name of the concrete type + "]:</b> ".
    std::string GetPrefix() const;

    void Log(std::string_view message) const { Write(Platform::LogLevel::Info, message); }
    void LogWarning(std::string_view message) const { Write(Platform::LogLevel::Warning, message); }
    void LogError(std::string_view message) const { Write(Platform::LogLevel::Error, message); }

    /// Logs `text` with `context` attached; when the context cannot be attached (it is gone),
    /// the same text goes out without one. Never fails.
    static void WriteWithContext(Platform::LogLevel level, std::string_view text,
                                 const Platform::Object* context);

protected:
    MBWithLog() = default;

private:
    void Write(Platform::LogLevel level, std::string_view message) const;
};

} // namespace Loomwork::Core
