#include "framework/ui/UIAScale.h"

#include "framework/ui/UITweens.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace Loomwork::Core::UI {

using namespace Platform;

Tasks::Task<> UIAScale::OnCreation() {
    if (auto* rt = _scaleTarget.Get()) _defaultScale = rt->GetTransform().LocalScale().x;
    return {};
}

void UIAScale::SetScale(float scale) {
    if (auto* rt = _scaleTarget.Get()) rt->GetTransform().SetLocalScale(Vec3(scale));
}

void UIAScale::BeforeStart() {
    SetScale(_startScale);
}

void UIAScale::ResetDefaultState() {
    SetScale(_defaultScale);
}

Tasks::Task<> UIAScale::Play(Tasks::CancellationToken token) {
    Ref<Platform::UI::RectTransform> target = _scaleTarget;
    const float from = _startScale, to = _endScale;
    return Lerp01(
        _duration, TimeScaleType::UNSCALED,
        [target, from, to, ease = CurrentUIEaseInOut()](float t) {
            if (auto* rt = target.Get())
                rt->GetTransform().SetLocalScale(Vec3(glm::mix(from, to, std::clamp(ease(t), 0.0f, 1.0f))));
        },
        std::move(token));
}

void UIAScale::Describe(Assets::Fields<UIAScale>& f) {
    f.Base<UIAnimation>()
        .Field("_scaleTarget", &UIAScale::_scaleTarget)
        .Field("_startScale", &UIAScale::_startScale)
        .Field("_endScale", &UIAScale::_endScale)
        .Field("_duration", &UIAScale::_duration);
}

} // namespace Loomwork::Core::UI
