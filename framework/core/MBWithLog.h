#pragma once
// Base of every framework and game behaviour that reports something: messages carry the concrete
// class's short name as a prefix and the behaviour's scene object as context.

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

#include <concepts>
#include <sstream>
#include <string>
#include <string_view>

namespace Loomwork::Core {

/// Any loggable value as text: strings as they are, numbers and anything with operator<<.
template <class T> std::string ToLogText(const T& value) {
    if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream text;
        text << value;
        return text.str();
    }
}

class MBWithLog : public Platform::Behaviour {
public:
    /// "<b>[" + short name of the concrete type + "]:</b> ".
    std::string GetPrefix() const;

    /// Prefix + message, with the scene object as context.
    void Log(std::string_view message) const { Write(Platform::LogLevel::Info, message); }
    void LogWarning(std::string_view message) const { Write(Platform::LogLevel::Warning, message); }
    void LogError(std::string_view message) const { Write(Platform::LogLevel::Error, message); }
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) void Log(const T& message) const {
        Log(ToLogText(message));
    }
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) void LogWarning(const T& message) const {
        LogWarning(ToLogText(message));
    }
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) void LogError(const T& message) const {
        LogError(ToLogText(message));
    }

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
