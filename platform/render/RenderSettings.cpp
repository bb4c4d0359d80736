#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace Platform::Render {

float RenderSettings::FogAmount(float distance) const {
    if (!Fog) return 0.0f;
    switch (Falloff) {
    case FogMode::Linear:
        return std::clamp((distance - FogStart) / std::max(FogEnd - FogStart, 1e-4f), 0.0f, 1.0f);
    case FogMode::Exponential:
        return 1.0f - std::exp(-FogDensity * distance);
    case FogMode::ExponentialSquared: {
        float k = FogDensity * distance;
        return 1.0f - std::exp(-k * k);
    }
    }
    return 0.0f;
}

} // namespace Platform::Render
