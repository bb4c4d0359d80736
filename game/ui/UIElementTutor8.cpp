#include "game/ui/UIElementTutor8.h"

#include "game/ui/TutorSteps.h"
#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"

#include <cmath>

namespace Ketch::UI {

using namespace Platform;

Vec2 UIElementTutor8::PointAt(float theta) const {
    const float s = std::sin(theta), c = std::cos(theta);
    const float k = _lemniscateRadius * 1.4142135f / (s * s + 1.0f);
    return {k * c, k * c * s * _heightCoef};
}

void UIElementTutor8::Place() {
    if (auto* rt = _fingerRT.Get())
        rt->AnchoredPosition = PointAt(float(GameTime().TotalTime()) * _speedCoef);
}

void UIElementTutor8::OnCreate() {
    DefaultToOwnFinger(*this, _fingerRT);
}

void UIElementTutor8::OnActivate() {
    _tutorDisposables.Clear();
    Place();
    Ref<UIElementTutor8> self(this);
    Rx::EveryTick()
        .Subscribe([self] {
            if (self) self->Place();
        })
        .AddTo(_tutorDisposables);
}

void UIElementTutor8::Describe(Assets::Fields<UIElementTutor8>& f) {
    f.Field("_fingerRT", &UIElementTutor8::_fingerRT)
        .Field("_lemniscateRadius", &UIElementTutor8::_lemniscateRadius)
        .Field("_heightCoef", &UIElementTutor8::_heightCoef)
        .Field("_speedCoef", &UIElementTutor8::_speedCoef);
}

} // namespace Ketch::UI
