#pragma once
// The states and parameters an animator plays: shared, read-only data (many characters use one).
// Layer 0 holds named states, each with one clip, a loop flag, a speed and optionally a float
// parameter that multiplies the speed. The first state added is the default (entry) state.
// Content describes one with an AnimatorControllerAsset.

#include "platform/animation/ClipLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Animation {

/// The id of a state or parameter name (32-bit FNV-1a); the same for the same text everywhere.
constexpr int NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return int(h);
}

struct AnimatorState {
    std::string Name;
    int Hash = 0;
    ClipPtr Clip;
    bool Loop = true;
    float Speed = 1.0f;
    /// A float parameter multiplying Speed; empty for none.
    std::string SpeedParameter;
    int SpeedParameterHash = 0;
};

struct AnimatorParameter {
    std::string Name;
    int Hash = 0;
    float Default = 0.0f;
};

class AnimatorController {
public:
    AnimatorState& AddState(std::string name, ClipPtr clip, bool loop = true, float speed = 1.0f,
                            std::string speedParameter = {});
    AnimatorParameter& AddFloat(std::string name, float defaultValue = 0.0f);
    void SetDefaultState(std::string_view name);

    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    /// Index of the state or parameter with that hash, -1 when none.
    int FindState(int hash) const;
    int FindParameter(int hash) const;
    int DefaultState() const { return _states.empty() ? -1 : _default; }

    /// Empty when sound; otherwise the problem (a state without a clip, a speed parameter that is not
    /// declared, a duplicate name).
    std::string Validate() const;

private:
    std::vector<AnimatorState> _states;
    std::vector<AnimatorParameter> _parameters;
    int _default = 0;
};

} // namespace Platform::Animation
