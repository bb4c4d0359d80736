#include "platform/core/Time.h"

#include <algorithm>

namespace Platform {

void Time::SetTimeScale(float scale) {
    scale = std::clamp(scale, 0.0f, 100.0f);
    if (scale == _timeScale) return;
    _timeScale = scale;
    if (OnTimeScaleChanged) OnTimeScaleChanged(scale);
}

} // namespace Platform
