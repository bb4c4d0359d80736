#include "platform/core/Trace.h"

#include "platform/core/Log.h"

#include <fstream>
#include <memory>

namespace Platform {

namespace {
struct TraceState {
    std::unique_ptr<std::ofstream> file;
    uint64_t frame = 0;
    double time = 0.0;
    bool writing = false;
};
TraceState& State() {
    static TraceState state;
    return state;
}
} // namespace

bool Trace::Open(const std::string& path) {
    auto& s = State();
    s.file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*s.file) {
        s.file.reset();
        Log::Error("Cannot write the trace file '" + path + "'");
        return false;
    }
    return true;
}

void Trace::Close() {
    auto& s = State();
    if (s.file) s.file->flush();
    s.file.reset();
}

bool Trace::IsOpen() {
    return State().file != nullptr;
}

namespace {
template <class J> void WriteEvent(J& event) {
    auto& s = State();
    if (!s.file || s.writing) return;
    s.writing = true;
    event["frame"] = s.frame;
    event["time"] = s.time;
    *s.file << event.dump(-1, ' ', false, J::error_handler_t::replace) << '\n';
    s.writing = false;
}
} // namespace

void Trace::Write(nlohmann::json event) {
    WriteEvent(event);
}

void Trace::WriteOrdered(nlohmann::ordered_json event) {
    WriteEvent(event);
}

void Trace::Flush() {
    if (State().file) State().file->flush();
}

void Trace::SetClock(uint64_t frame, double unscaledTime) {
    State().frame = frame;
    State().time = unscaledTime;
}

} // namespace Platform
