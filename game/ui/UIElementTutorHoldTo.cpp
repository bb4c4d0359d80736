#include "game/ui/UIElementTutorHoldTo.h"

#include "game/ui/TutorSteps.h"
#include "platform/core/Engine.h"
#include "platform/tasks/Awaitables.h"

#include <functional>

namespace Ketch::UI {

using namespace Platform;
using Tasks::Routine;

namespace {
Routine Linear(float start, float target, float duration, std::function<void(float)> write) {
    const Time& time = GameTime();
    const double s = time.UnscaledTotalTime();
    while (time.UnscaledTotalTime() <= s + double(duration)) {
        const float k = duration > 0.0f ? float((time.UnscaledTotalTime() - s) / double(duration)) : 1.0f;
        write(glm::mix(start, target, k));
        co_await Tasks::NextFrame();
    }
}
} // namespace

Routine UIElementTutorHoldTo::Fade(float targetAlpha, float duration) {
    Ref<Platform::UI::Image> first = _fingerImage1, second = _fingerImage2;
    co_await Linear(FingerAlpha(first), targetAlpha, duration,
                    [first, second](float a) { SetFingerAlpha(first, second, a); });
}

Routine UIElementTutorHoldTo::Scale(float targetScale, float duration) {
    Ref<Platform::UI::RectTransform> rt = _fingerRT;
    if (!rt) co_return;
    co_await Linear(rt->GetTransform().LocalScale().x, targetScale, duration, [rt](float s) {
        if (rt) rt->GetTransform().SetLocalScale(Vec3(s));
    });
}

void UIElementTutorHoldTo::DefaultFinger() {
    DefaultToOwnFinger(*this, _fingerRT, &_fingerImage1);
}

void UIElementTutorHoldTo::BeforeLoop() {
    SetFingerAlpha(_fingerImage1, _fingerImage2, 0.0f);
}

Routine UIElementTutorHoldTo::LoopOnce() {
    co_await Fade(1.0f, _fingerFadeDuration);
    co_await Scale(_fingerPushedScale, _fingerScaleDownDuration);
    co_await RealDelay(_fingerPushedTime);
    co_await Scale(1.0f, _fingerScaleUpDuration);
    co_await Fade(0.0f, _fingerFadeDuration);
    SetFingerAlpha(_fingerImage1, _fingerImage2, 0.0f);
    co_await RealDelay(0.5f);
}

void UIElementTutorHoldTo::Describe(Assets::Fields<UIElementTutorHoldTo>& f) {
    f.Field("_fingerRT", &UIElementTutorHoldTo::_fingerRT)
        .Field("_fingerImage1", &UIElementTutorHoldTo::_fingerImage1)
        .Field("_fingerImage2", &UIElementTutorHoldTo::_fingerImage2)
        .Field("_fingerPushedScale", &UIElementTutorHoldTo::_fingerPushedScale)
        .Field("_fingerFadeDuration", &UIElementTutorHoldTo::_fingerFadeDuration)
        .Field("_fingerPushedTime", &UIElementTutorHoldTo::_fingerPushedTime)
        .Field("_fingerScaleDownDuration", &UIElementTutorHoldTo::_fingerScaleDownDuration)
        .Field("_fingerScaleUpDuration", &UIElementTutorHoldTo::_fingerScaleUpDuration);
}

} // namespace Ketch::UI
