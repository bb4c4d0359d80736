#pragma once
// The humanoid's clips, made by our own code: key poses and cycles sampled into keyframes, with the
// legs of standing and running clips solved by two-bone IK so planted feet stay planted. The same
// clips are exported as content (content/animations/*.json) by animation_export_clips; the game
// loads those files, and tests and tools can make them in memory.
//
// The run cycle lasts kRunCycleLength seconds (two steps) and covers kStrideLength metres: at
// kStandardRunSpeed with the "speed" parameter at 1, the planted foot does not slide. At other
// speeds set "speed" to speed / kStandardRunSpeed.

#include "platform/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace Ketch::Characters {

// The character is built from the engine's animation parts; its code names them unqualified.
using namespace Platform;
using namespace Platform::Animation;

class HumanoidClips {
public:
    static constexpr float kStandardRunSpeed = 5.0f;                            // m/s
    static constexpr float kRunCycleLength = 0.6f;                              // s
    static constexpr float kStrideLength = kStandardRunSpeed * kRunCycleLength; // m per cycle

    /// Every clip of the humanoid.
    static std::vector<std::shared_ptr<AnimationClip>> Make();
    static ClipLibrary MakeLibrary();

    /// The player's and the enemy's animator controllers as content files
    /// (content/characters/*_animator.json), naming the clips under animations/.
    static nlohmann::ordered_json PlayerControllerJson();
    static nlohmann::ordered_json EnemyControllerJson();
    /// The same controllers over `clips`; null (with the problem logged) when a clip is missing.
    static std::shared_ptr<AnimatorController> PlayerController(const ClipLibrary& clips);
    static std::shared_ptr<AnimatorController> EnemyController(const ClipLibrary& clips);
};

} // namespace Ketch::Characters
