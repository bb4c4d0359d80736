#include "framework/ui/UITCoverEffect.h"

#include "framework/ui/UITweens.h"
#include "platform/tasks/Combinators.h"

#include <algorithm>

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::Task;

void UITCoverEffect::SetCoverage(float coverage) {
    if (auto* image = _coverEffect.Get()) image->FillAmount = std::clamp(coverage, 0.0f, 1.0f);
}

void UITCoverEffect::BeforeStart() {
    SetCoverage(0.0f);
}

Task<> UITCoverEffect::Transition(UIWindow*, UIWindow*, TaskToAwait taskToAwait) {
    Ref<UITCoverEffect> self(this);
    auto coverage = [self](float from, float to) {
        return [self, from, to](float t) {
            if (auto* s = self.Get()) s->SetCoverage(glm::mix(from, to, std::min(t, 1.0f)));
        };
    };
    co_await Lerp01(_oneWayDuration, TimeScaleType::UNSCALED, coverage(0.0f, 1.0f));
    CloseCurrentWindow.OnNext();
    OpenNextWindow.OnNext();
    co_await Tasks::WhenAll(taskToAwait(), WaitSeconds(_hiddenDuration, TimeScaleType::NORMAL));
    co_await Lerp01(_oneWayDuration, TimeScaleType::UNSCALED, coverage(1.0f, 0.0f));
}

void UITCoverEffect::Describe(Assets::Fields<UITCoverEffect>& f) {
    f.Base<UITransition>()
        .Field("_coverEffect", &UITCoverEffect::_coverEffect)
        .Field("_oneWayDuration", &UITCoverEffect::_oneWayDuration)
        .Field("_hiddenDuration", &UITCoverEffect::_hiddenDuration);
}

} // namespace Loomwork::Core::UI
