#pragma once
// The engine log: a level, the text and an optional context object. Lines go to every sink:
// the console (spdlog), the trace file (when open) and the in-memory capture tests read.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Object;

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel Level;
    std::string Text;
    std::string Context; // name of the context object, empty when none
    uint64_t Frame = 0;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);
    static void Info(std::string_view text, const Object* context = nullptr) {
        Write(LogLevel::Info, text, context);
    }
    static void Warning(std::string_view text, const Object* context = nullptr) {
        Write(LogLevel::Warning, text, context);
    }
    static void Error(std::string_view text, const Object* context = nullptr) {
        Write(LogLevel::Error, text, context);
    }

    /// Console output on or off (tests keep it quiet unless asked).
    static void SetConsoleEnabled(bool enabled);
    /// Lowest level that reaches the console.
    static void SetConsoleLevel(LogLevel level);

    /// In-memory capture for tests.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<LogEntry>& Captured();
    static void ClearCaptured();
    /// Count of captured lines of that level whose text contains the fragment.
    static size_t CountCaptured(LogLevel level, std::string_view fragment = {});

    /// The last lines logged (up to 256), oldest first; the debug overlay shows them.
    static std::vector<LogEntry> Tail(size_t count);

    /// Names a context object for log lines (set by the engine to the scene object's name).
    static void SetContextNamer(std::function<std::string(const Object*)> namer);

    /// Names the console logger after the application (before the first line, or it is rebuilt).
    static void SetAppName(std::string_view name);
};

} // namespace Platform
