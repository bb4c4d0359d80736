#pragma once
// JSON-lines trace of notable events (--trace FILE). Each line is one object with "frame",
// "time" (unscaled seconds) and "type" added by the writer.

#include <nlohmann/json.hpp>

#include <string>

namespace Platform {

class Trace {
public:
    /// Opens (truncates) the trace file; false with an error logged when it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    /// Writes one event; `event` must be an object and should carry "type".
    static void Write(nlohmann::json event);
    /// The same for an event whose keys must keep their order (ordered parameter maps).
    static void WriteOrdered(nlohmann::ordered_json event);
    static void Flush();
    /// Frame and time stamps; the engine sets these each frame.
    static void SetClock(uint64_t frame, double unscaledTime);
};

} // namespace Platform
