#pragma once
// The shared easing curves that movement and interface animations evaluate (Curves serves them).

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/EnumNames.h"
#include "platform/assets/Fields.h"
#include "platform/math/AnimationCurve.h"

#include <map>

namespace Ketch::Configs {

enum class CurveType { EaseInOut = 0, SlowIn = 1, FastIn = 2 };
inline void Describe(Platform::Assets::EnumNames<CurveType>& e) {
    e("EaseInOut", CurveType::EaseInOut)("SlowIn", CurveType::SlowIn)("FastIn", CurveType::FastIn);
}

using CurvesDictionary = std::map<CurveType, Platform::Math::AnimationCurve>;

class CurvesConfig : public Platform::Assets::ConfigAsset {
public:
    CurvesDictionary CurvePresets;

    static void Describe(Platform::Assets::Fields<CurvesConfig>& f) {
        f.Field("CurvePresets", &CurvesConfig::CurvePresets);
    }
};

} // namespace Ketch::Configs
