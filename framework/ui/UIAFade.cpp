#include "framework/ui/UIAFade.h"

#include "framework/ui/UITweens.h"

#include <algorithm>

namespace Loomwork::Core::UI {

using namespace Platform;

Tasks::Task<> UIAFade::OnCreation() {
    if (auto* g = _target.Get()) _defaultAlpha = g->Alpha;
    return {};
}

void UIAFade::SetAlpha(float alpha) {
    if (auto* g = _target.Get()) g->Alpha = alpha;
}

void UIAFade::BeforeStart() {
    SetAlpha(_startAlpha);
}

void UIAFade::ResetDefaultState() {
    SetAlpha(_defaultAlpha);
}

Tasks::Task<> UIAFade::Play(Tasks::CancellationToken token) {
    Ref<Platform::UI::CanvasGroup> target = _target;
    const float from = _startAlpha, to = _endAlpha;
    return Lerp01(
        _duration, TimeScaleType::UNSCALED,
        [target, from, to](float t) {
            if (auto* g = target.Get()) g->Alpha = glm::mix(from, to, std::min(t, 1.0f));
        },
        std::move(token));
}

void UIAFade::Describe(Assets::Fields<UIAFade>& f) {
    f.Base<UIAnimation>()
        .Field("_target", &UIAFade::_target)
        .Field("_startAlpha", &UIAFade::_startAlpha)
        .Field("_endAlpha", &UIAFade::_endAlpha)
        .Field("_duration", &UIAFade::_duration);
}

} // namespace Loomwork::Core::UI
