/*
 * Takes each log line and fans it out to up to four places: the console, a capture list, a fixed
 * ring of recent lines and the open trace. All of them hang off one shared state object, which the
 * setters change and the write path reads. The console level filters the console alone, so the
 * other places receive lines of every level. Nothing here locks, and the console logger is
 * spdlog's single-threaded kind, so calls must come from one thread at a time.
 */
#include "platform/core/Log.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Trace.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Platform {

namespace {
struct LogState {
    bool console = true;
    LogLevel consoleLevel = LogLevel::Info;
    bool capturing = false;
    std::vector<LogEntry> captured;
    std::function<std::string(const Object*)> namer;
    std::string appName = "app";
    std::shared_ptr<spdlog::logger> logger;
    uint64_t frame = 0;
    static constexpr size_t kTail = 256;
    std::vector<LogEntry> tail = MakeTail();

    /// Slots with room for a usual line, so even the first lines logged in play allocate nothing.
    static std::vector<LogEntry> MakeTail() {
        std::vector<LogEntry> t(kTail);
        for (LogEntry& e : t)
            e.Text.reserve(120);
        return t;
    }
    size_t tailNext = 0, tailCount = 0;
};

// Built on first call, so code that logs during static initialization still finds a constructed
// state.
LogState& State() {
    static LogState state;
    return state;
}

// Made on the first line that reaches the console, which lets an app name set before then apply
// without a rebuild.
spdlog::logger& Console() {
    auto& s = State();
    if (!s.logger) {
        s.logger = spdlog::stderr_color_st(s.appName);
        s.logger->set_pattern("%^[%l]%$ %v");
    }
    return *s.logger;
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    auto& s = State();
    std::string contextName = context && s.namer ? s.namer(context) : std::string();
    if (s.console && level >= s.consoleLevel) {
        auto& c = Console();
        auto spdLevel = level == LogLevel::Error     ? spdlog::level::err
                        : level == LogLevel::Warning ? spdlog::level::warn
                                                     : spdlog::level::info;
        // The text goes in as an argument, not as the format string, so braces in it print
        // literally.
        if (contextName.empty())
            c.log(spdLevel, "{}", text);
        else
            c.log(spdLevel, "{} (on {})", text, contextName);
    }
    if (s.capturing) s.captured.push_back({level, std::string(text), contextName, 0});
    // Written into the ring's own strings: a line logged in play allocates nothing once its slot
    // has held one as long.
    LogEntry& slot = s.tail[s.tailNext];
    slot.Level = level;
    slot.Text.assign(text);
    slot.Context.assign(contextName);
    slot.Frame = 0;
    s.tailNext = (s.tailNext + 1) % LogState::kTail;
    s.tailCount = std::min(s.tailCount + 1, LogState::kTail);
    if (Trace::IsOpen()) {
        nlohmann::json e{{"type", "log"}, {"level", LogLevelName(level)}, {"text", std::string(text)}};
        if (!contextName.empty()) e["context"] = contextName;
        Trace::Write(std::move(e));
    }
}

std::vector<LogEntry> Log::Tail(size_t count) {
    auto& s = State();
    count = std::min(count, s.tailCount);
    std::vector<LogEntry> out;
    out.reserve(count);
    // Copies oldest first. With tailNext 1 and count 3 the slots are 254, 255 and 0; adding kTail
    // keeps the unsigned subtraction from going below zero.
    for (size_t i = 0; i < count; ++i)
        out.push_back(s.tail[(s.tailNext + LogState::kTail - count + i) % LogState::kTail]);
    return out;
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}
void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}
void Log::StartCapture() {
    State().capturing = true;
    State().captured.clear();
}
// Keeps the captured entries readable; the next StartCapture clears them.
void Log::StopCapture() {
    State().capturing = false;
}
// Refers to the live list, so later captured lines or a clear change what the caller sees.
const std::vector<LogEntry>& Log::Captured() {
    return State().captured;
}
void Log::ClearCaptured() {
    State().captured.clear();
}

// Matches the level exactly, not as a minimum; an empty fragment counts every entry of that level.
size_t Log::CountCaptured(LogLevel level, std::string_view fragment) {
    size_t n = 0;
    for (auto& e : State().captured)
        if (e.Level == level && e.Text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::SetContextNamer(std::function<std::string(const Object*)> namer) {
    State().namer = std::move(namer);
}

void Log::SetAppName(std::string_view name) {
    auto& s = State();
    if (name.empty() || name == s.appName) return;
    if (s.logger) {
        // spdlog registers loggers by name, so the drop must use the old name, before appName
        // changes. The next console line makes the new logger.
        spdlog::drop(s.appName);
        s.logger.reset();
    }
    s.appName = std::string(name);
}

} // namespace Platform
