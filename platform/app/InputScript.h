#pragma once
// Timed input in one JSON format, for replays (--input) and recordings (--record): a list of
// {"t": unscaled seconds since start, "type": "down"|"move"|"up"|"key", "x": px, "y": px,
//  "key": "Space"}, pixels with the origin at the bottom left. An event with time t is taken by the
// first frame whose unscaled time reaches t, so a recording replayed with the same seed repeats.

#include "platform/core/Input.h"

#include <string>
#include <vector>

namespace Platform {

struct ScriptEvent {
    double Time = 0.0;
    bool IsKey = false;
    PointerInput Pointer;
    Key KeyPressed = Key::Space;
};

class InputScript {
public:
    /// Reads a script; false with `error` naming the file and the entry on failure.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& sourceName, std::string& error);
    /// Pushes every event due by `frameTime` (the unscaled time the next frame will have).
    void Feed(Input& input, double frameTime);
    bool Finished() const { return _next >= _events.size(); }
    const std::vector<ScriptEvent>& Events() const { return _events; }
    void Add(const ScriptEvent& e) { _events.push_back(e); }

private:
    std::vector<ScriptEvent> _events;
    size_t _next = 0;
};

/// Collects what an Input's frames take and writes it in the script format.
class InputRecording {
public:
    void Attach(Input& input);
    bool Save(const std::string& path, std::string& error) const;
    const std::vector<ScriptEvent>& Events() const { return _events; }

private:
    std::vector<ScriptEvent> _events;
};

} // namespace Platform
