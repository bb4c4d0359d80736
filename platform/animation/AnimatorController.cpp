#include "platform/animation/AnimatorController.h"

#include <cmath>

namespace Platform::Animation {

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

} // namespace Platform::Animation
