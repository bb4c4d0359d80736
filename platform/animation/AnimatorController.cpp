#include "platform/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Platform::Animation {

using nlohmann::json;

AnimatorState& AnimatorController::AddState(std::string name, ClipPtr clip, bool loop, float speed,
                                            std::string speedParameter) {
    AnimatorState s;
    s.Hash = NameHash(name);
    s.Name = std::move(name);
    s.Clip = std::move(clip);
    s.Loop = loop;
    s.Speed = speed;
    s.SpeedParameterHash = speedParameter.empty() ? 0 : NameHash(speedParameter);
    s.SpeedParameter = std::move(speedParameter);
    _states.push_back(std::move(s));
    return _states.back();
}

AnimatorParameter& AnimatorController::AddFloat(std::string name, float defaultValue) {
    int hash = NameHash(name);
    if (int i = FindParameter(hash); i >= 0) {
        _parameters[size_t(i)].Default = defaultValue;
        return _parameters[size_t(i)];
    }
    _parameters.push_back({std::move(name), hash, defaultValue});
    return _parameters.back();
}

void AnimatorController::SetDefaultState(std::string_view name) {
    if (int i = FindState(NameHash(name)); i >= 0) _default = i;
}

int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].Hash == hash) return int(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].Hash == hash) return int(i);
    return -1;
}

std::string AnimatorController::Validate() const {
    for (size_t i = 0; i < _states.size(); ++i) {
        const AnimatorState& s = _states[i];
        if (s.Name.empty()) return "state " + std::to_string(i) + " has no name";
        if (!s.Clip) return "state \"" + s.Name + "\" has no clip";
        if (!std::isfinite(s.Speed)) return "state \"" + s.Name + "\" has a speed that is not a number";
        if (!s.SpeedParameter.empty() && FindParameter(s.SpeedParameterHash) < 0)
            return "state \"" + s.Name + "\" uses the speed parameter \"" + s.SpeedParameter +
                   "\", which is not declared";
        for (size_t j = 0; j < i; ++j)
            if (_states[j].Hash == s.Hash) return "two states are named \"" + s.Name + "\"";
    }
    return {};
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const json& j, const ClipLibrary& clips,
                                                              std::string_view source, std::string& error) {
    std::string src(source);
    auto fail = [&](const std::string& what) {
        error = src + ": " + what;
        return nullptr;
    };
    if (!j.is_object()) return fail("an animator controller is a JSON object");
    auto controller = std::make_shared<AnimatorController>();
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) return fail("\"parameters\" must map names to default numbers");
        for (auto& [name, value] : j["parameters"].items()) {
            if (!value.is_number()) return fail("parameters." + name + ": expected a number");
            controller->AddFloat(name, value.get<float>());
        }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return fail("\"states\" must be a non-empty array");
    const json& states = j["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        const json& s = states[i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return fail(where + ": each state needs a \"name\"");
        std::string name = s["name"].get<std::string>();
        std::string clipName = name;
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) return fail(where + ".clip: expected a clip name");
            clipName = s["clip"].get<std::string>();
        }
        ClipPtr clip = clips.Find(clipName);
        if (!clip) return fail(where + ".clip: no clip named \"" + clipName + "\" was loaded");
        bool loop = true;
        float speed = 1.0f;
        std::string parameter;
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) return fail(where + ".loop: expected true or false");
            loop = s["loop"].get<bool>();
        }
        if (s.contains("speed")) {
            if (!s["speed"].is_number()) return fail(where + ".speed: expected a number");
            speed = s["speed"].get<float>();
        }
        if (s.contains("speedParameter")) {
            if (!s["speedParameter"].is_string())
                return fail(where + ".speedParameter: expected a parameter name");
            parameter = s["speedParameter"].get<std::string>();
        }
        controller->AddState(std::move(name), std::move(clip), loop, speed, std::move(parameter));
    }
    if (j.contains("default")) {
        if (!j["default"].is_string()) return fail("\"default\" must be a state name");
        std::string name = j["default"].get<std::string>();
        if (controller->FindState(NameHash(name)) < 0)
            return fail("\"default\": no state named \"" + name + "\"");
        controller->SetDefaultState(name);
    }
    if (std::string problem = controller->Validate(); !problem.empty()) return fail(problem);
    return controller;
}

} // namespace Platform::Animation
