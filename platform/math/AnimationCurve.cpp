#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Platform::Math {

float AnimationCurve::Evaluate(float time) const {
    if (Keys.empty()) return 0.0f;
    if (time <= Keys.front().Time) return Keys.front().Value;
    if (time >= Keys.back().Time) return Keys.back().Value;
    auto next = std::upper_bound(Keys.begin(), Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float span = k1.Time - k0.Time;
    if (span <= 0.0f) return k1.Value;
    if (!std::isfinite(k0.OutTangent) || !std::isfinite(k1.InTangent)) return k0.Value; // stepped
    float s = (time - k0.Time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.Value + h10 * span * k0.OutTangent + h01 * k1.Value + h11 * span * k1.InTangent;
}

void AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(Keys.begin(), Keys.end(), key.Time,
                               [](const Keyframe& k, float t) { return k.Time < t; });
    if (at != Keys.end() && at->Time == key.Time)
        *at = key;
    else
        Keys.insert(at, key);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return Constant(valueEnd);
    if (timeStart > timeEnd) return Linear(timeEnd, valueEnd, timeStart, valueStart);
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{{{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return Constant(valueEnd);
    if (timeStart > timeEnd) return EaseInOut(timeEnd, valueEnd, timeStart, valueStart);
    return AnimationCurve{{{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}}};
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve{{{0.0f, value, 0.0f, 0.0f}}};
}

} // namespace Platform::Math
