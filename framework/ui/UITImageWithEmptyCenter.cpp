#include "framework/ui/UITImageWithEmptyCenter.h"

#include "framework/ui/UITweens.h"
#include "platform/core/Transform.h"
#include "platform/tasks/Combinators.h"

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::Task;

void UITImageWithEmptyCenter::SetScale(float scale) {
    if (auto* rt = _scaledRT.Get()) rt->GetTransform().SetLocalScale(Vec3(scale));
}

void UITImageWithEmptyCenter::SetFilledAlpha(float alpha) {
    if (auto* g = _filledImageCG.Get()) g->Alpha = alpha;
}

void UITImageWithEmptyCenter::BeforeStart() {
    SetScale(_notFilledScale);
    SetFilledAlpha(0.0f);
}

Task<> UITImageWithEmptyCenter::Transition(UIWindow*, UIWindow*, TaskToAwait taskToAwait) {
    Ref<UITImageWithEmptyCenter> self(this);
    auto scale = [self](float from, float to) {
        return [self, from, to](float t) {
            if (auto* s = self.Get()) s->SetScale(glm::mix(from, to, std::min(t, 1.0f)));
        };
    };
    Math::AnimationCurve curve = _filledImageFadeCurve;
    co_await Tasks::WhenAll(
        Lerp01(_oneWayDuration, TimeScaleType::NORMAL, scale(_notFilledScale, _filledScale)),
        Lerp01(_oneWayDuration, TimeScaleType::NORMAL, [self, curve](float t) {
            if (auto* s = self.Get()) s->SetFilledAlpha(glm::mix(0.0f, 1.0f, curve.Evaluate(t)));
        }));
    CloseCurrentWindow.OnNext();
    OpenNextWindow.OnNext();
    co_await Tasks::WhenAll(taskToAwait(), WaitSeconds(_hiddenDuration, TimeScaleType::NORMAL));
    SetFilledAlpha(0.0f);
    co_await Lerp01(_oneWayDuration, TimeScaleType::NORMAL, scale(_filledScale, _notFilledScale));
}

void UITImageWithEmptyCenter::Describe(Assets::Fields<UITImageWithEmptyCenter>& f) {
    f.Base<UITransition>()
        .Field("_notFilledScale", &UITImageWithEmptyCenter::_notFilledScale)
        .Field("_filledScale", &UITImageWithEmptyCenter::_filledScale)
        .Field("_oneWayDuration", &UITImageWithEmptyCenter::_oneWayDuration)
        .Field("_hiddenDuration", &UITImageWithEmptyCenter::_hiddenDuration)
        .Field("_scaledRT", &UITImageWithEmptyCenter::_scaledRT)
        .Field("_filledImageCG", &UITImageWithEmptyCenter::_filledImageCG)
        .Field("_filledImageFadeCurve", &UITImageWithEmptyCenter::_filledImageFadeCurve);
}

} // namespace Loomwork::Core::UI
