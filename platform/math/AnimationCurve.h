#pragma once
// Designer curves: keyframes with tangents, evaluated as cubic Hermite segments. Plain data so
// content files and code can build them; keys must be sorted by time.

#include <vector>

namespace Platform::Math {

struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    /// Slopes (value per time unit) arriving at and leaving the key; infinite = hold the value.
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
};

struct AnimationCurve {
    std::vector<Keyframe> Keys;

    /// The value at `time`; before the first key and after the last the end values hold. An empty
    /// curve reads 0.
    float Evaluate(float time) const;
    /// Inserts a key keeping the keys sorted (a key at an existing time replaces it).
    void AddKey(const Keyframe& key);

    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float value);
};

} // namespace Platform::Math
