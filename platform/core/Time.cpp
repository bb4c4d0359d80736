#include "platform/core/Time.h"

#include <algorithm>

namespace Platform {

void Time::SetTimeScale(float scale) {
    scale = std::clamp(scale, 0.0f, 100.0f);
    if (scale == _timeScale) return;
    _timeScale = scale;
    if (OnTimeScaleChanged && !_paused) OnTimeScaleChanged(scale);
}

void Time::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    if (OnTimeScaleChanged) OnTimeScaleChanged(paused ? 0.0f : _timeScale);
}

} // namespace Platform
