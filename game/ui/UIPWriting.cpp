#include "game/ui/UIPWriting.h"

#include "framework/core/TaskExtension.h"
#include "framework/ui/UITweens.h"
#include "game/configs/Curves.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/rx/FrameStreams.h"

#include <functional>

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::TimeScaleType;
using Loomwork::Core::UI::Lerp01;

namespace {
/// The shared ease preset, or (with the presets' error logged) the UI's own.
// A plain function, so the tweens' steps capture only the panel (a show allocates no closure).
float Ease(float t) {
    if (const auto* curve = Configs::Curves::EaseInOut()) return curve->Evaluate(t);
    return Loomwork::Core::UI::UIEaseInOut(t);
}
} // namespace

Tasks::Task<> UIPWriting::Show(std::string text) {
    if (auto* label = _writingText.Get()) label->SetText(std::move(text));
    return UIEntity::Show(true);
}

void UIPWriting::SetScale(float scale) {
    if (auto* rt = _writingRT.Get()) rt->GetTransform().SetLocalScale(Vec3(scale));
}

void UIPWriting::OnShowBegin() {
    SetScale(0.0f);
}

Tasks::Task<> UIPWriting::ShowAnimation(Tasks::CancellationToken token) {
    return Lerp01(
        _scaleUpDuration, TimeScaleType::UNSCALED,
        [this](float t) { SetScale(_scaleUpCurve.Evaluate(Ease(glm::min(t, 1.0f)))); }, std::move(token));
}

void UIPWriting::OnShowEnd() {
    _hideAt = GameTime().TotalTime() + double(_swowDuration);
}

void UIPWriting::OnTick() {
    if (_hideAt < 0.0 || GameTime().TotalTime() + 1e-6 < _hideAt) return;
    _hideAt = -1.0;
    Loomwork::Core::TaskExtension::RunParallel(Hide(true));
}

Tasks::Task<> UIPWriting::HideAnimation(Tasks::CancellationToken token) {
    return Lerp01(
        _scaleDownDuration, TimeScaleType::UNSCALED,
        [this](float t) { SetScale(glm::mix(1.0f, 0.0f, Ease(glm::min(t, 1.0f)))); }, std::move(token));
}

void UIPWriting::Describe(Assets::Fields<UIPWriting>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_writingRT", &UIPWriting::_writingRT)
        .Field("_writingText", &UIPWriting::_writingText)
        .Field("_scaleUpCurve", &UIPWriting::_scaleUpCurve)
        .Field("_scaleUpDuration", &UIPWriting::_scaleUpDuration)
        .Field("_scaleDownDuration", &UIPWriting::_scaleDownDuration)
        .Field("_swowDuration", &UIPWriting::_swowDuration);
}

} // namespace Ketch::UI
