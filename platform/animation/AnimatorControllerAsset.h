#pragma once
// An animator controller as content (content/characters/*_animator.json):
//
//   { "type": "Platform::Animation::AnimatorControllerAsset",
//     "Parameters": { "speed": 1 },
//     "DefaultState": "Idle",
//     "States": [ { "Name": "Run", "Clip": {"asset": "animations/Run.json"}, "Loop": true, "Speed": 1,
//                   "SpeedParameter": "speed" } ] }
//
// The clip references are checked when the file loads; names (no duplicates, a declared speed
// parameter, a known default state) when the controller is first used.

#include "platform/animation/AnimationClipAsset.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/References.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Animation {

struct AnimatorStateData {
    std::string Name;
    Assets::AssetRef<AnimationClipAsset> Clip;
    bool Loop = true;
    float Speed = 1.0f;
    std::string SpeedParameter;
    static void Describe(Assets::Fields<AnimatorStateData>& f);
};

class AnimatorControllerAsset : public Assets::ConfigAsset {
public:
    std::map<std::string, float> Parameters;
    /// Empty: the first state.
    std::string DefaultState;
    std::vector<AnimatorStateData> States;
    static void Describe(Assets::Fields<AnimatorControllerAsset>& f);

    /// The controller, made on first use and shared; null (and an error naming the file) when the
    /// data is unsound.
    std::shared_ptr<const AnimatorController> Controller() const;

private:
    mutable std::shared_ptr<const AnimatorController> _controller;
    mutable bool _made = false;
};

} // namespace Platform::Animation
