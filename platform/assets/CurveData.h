#pragma once
// Key frames of an animation curve as content holds them. Curve fields of this type are read from
// {"keys": [[time, value], [time, value, inTangent, outTangent], ...]} with times in ascending order.
// A curve type of the math module plugs in by specialising FieldTraits and converting from this.

#include <vector>

namespace Platform::Assets {

struct CurveKey {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;

    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

struct CurveData {
    std::vector<CurveKey> Keys;

    friend bool operator==(const CurveData&, const CurveData&) = default;
};

} // namespace Platform::Assets
