#pragma once
// The shared easing curves (ease in-out, slow in, fast in) that designers tune in one
// CurvesConfig asset. The first request of an engine copies the presets from the first loaded
// CurvesConfig; later requests are lookups. Callers evaluate the curve, usually over 0..1:
//
//     if (const auto* ease = Curves::EaseInOut()) scale = ease->Evaluate(t);
//
// The returned curve stays valid while the engine runs. Main thread only.

#include "game/configs/CurvesConfig.h"
#include "platform/math/AnimationCurve.h"

namespace Ketch::Configs {

class Curves {
public:
    /// The preset of `type`; null (with an error) when no CurvesConfig is loaded or it lacks the type.
    static const Platform::Math::AnimationCurve* GetPreset(Configs::CurveType type);

    static const Platform::Math::AnimationCurve* EaseInOut() {
        return GetPreset(Configs::CurveType::EaseInOut);
    }
    static const Platform::Math::AnimationCurve* SlowIn() { return GetPreset(Configs::CurveType::SlowIn); }
    static const Platform::Math::AnimationCurve* FastIn() { return GetPreset(Configs::CurveType::FastIn); }

    /// Makes the UI's scale animations ease with the EaseInOut preset of the current engine.
    static void InstallUIEase();
};

} // namespace Ketch::Configs
