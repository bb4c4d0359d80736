#include "platform/app/InputScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Platform {

bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the input file '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& sourceName, std::string& error) {
    _events.clear();
    _next = 0;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        error = sourceName + ": not a JSON list of input events";
        return false;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& e = doc[i];
        auto fail = [&](const std::string& why) {
            error = sourceName + ": entry " + std::to_string(i) + ": " + why;
            return false;
        };
        if (!e.is_object()) return fail("not an object");
        if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0)
            return fail("\"t\" must be a number >= 0");
        if (!e.contains("type") || !e["type"].is_string()) return fail("\"type\" is missing");
        ScriptEvent ev;
        ev.Time = e["t"].get<double>();
        std::string type = e["type"].get<std::string>();
        if (type == "key") {
            if (!e.contains("key") || !e["key"].is_string() ||
                !KeyFromName(e["key"].get<std::string>(), ev.KeyPressed))
                return fail("unknown \"key\"");
            ev.IsKey = true;
        } else {
            if (type == "down")
                ev.Pointer.Kind = PointerInput::Type::Down;
            else if (type == "move")
                ev.Pointer.Kind = PointerInput::Type::Move;
            else if (type == "up")
                ev.Pointer.Kind = PointerInput::Type::Up;
            else
                return fail("unknown \"type\" '" + type + "'");
            if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number())
                return fail("\"x\" and \"y\" must be numbers");
            ev.Pointer.Position = {e["x"].get<float>(), e["y"].get<float>()};
            if (e.contains("id") && e["id"].is_number_integer()) ev.Pointer.PointerId = e["id"].get<int>();
        }
        _events.push_back(ev);
    }
    std::stable_sort(_events.begin(), _events.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    return true;
}

void InputScript::Feed(Input& input, double frameTime) {
    while (_next < _events.size() && _events[_next].Time <= frameTime + 1e-9) {
        const ScriptEvent& e = _events[_next++];
        if (e.IsKey)
            input.PushKey(e.KeyPressed);
        else
            input.PushPointer(e.Pointer);
    }
}

void InputRecording::Attach(Input& input) {
    input.Recorder = [this](const Input::Recorded& r) {
        _events.push_back({r.Time, r.IsKey, r.Pointer, r.KeyPressed});
    };
}

bool InputRecording::Save(const std::string& path, std::string& error) const {
    nlohmann::json doc = nlohmann::json::array();
    for (auto& e : _events) {
        nlohmann::json j{{"t", e.Time}};
        if (e.IsKey) {
            j["type"] = "key";
            j["key"] = KeyName(e.KeyPressed);
        } else {
            j["type"] = e.Pointer.Kind == PointerInput::Type::Down   ? "down"
                        : e.Pointer.Kind == PointerInput::Type::Move ? "move"
                                                                     : "up";
            j["x"] = e.Pointer.Position.x;
            j["y"] = e.Pointer.Position.y;
            if (e.Pointer.PointerId != 0) j["id"] = e.Pointer.PointerId;
        }
        doc.push_back(std::move(j));
    }
    std::ofstream out(path);
    if (!out) {
        error = "cannot write the record file '" + path + "'";
        return false;
    }
    out << doc.dump(1) << "\n";
    return bool(out);
}

} // namespace Platform
