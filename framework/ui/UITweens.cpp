#include "framework/ui/UITweens.h"

#include "platform/core/Engine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/Combinators.h"

namespace Loomwork::Core::UI {

using namespace Platform::Tasks;

namespace {
float StepTime(TimeScaleType clock) {
    const Platform::Time& time = Platform::GameTime();
    switch (clock) {
    case TimeScaleType::NORMAL:
    case TimeScaleType::FIXED:
        return time.DeltaTime();
    case TimeScaleType::UNSCALED:
    case TimeScaleType::FIXED_UNSCALED:
        return time.UnscaledDeltaTime();
    }
    return time.DeltaTime();
}
} // namespace

Task<> Lerp01(float duration, TimeScaleType clock, std::function<void(float)> update,
              CancellationToken token) {
    token.ThrowIfCancellationRequested();
    float t = 0.0f;
    for (;;) {
        t = duration > 0.0f ? t + StepTime(clock) / duration : 1.0f;
        if (update) update(t);
        co_await NextFrame(token);
        if (!(t < 1.0f)) break;
    }
}

Task<> WaitSeconds(float seconds, TimeScaleType clock, CancellationToken token) {
    return Lerp01(seconds, clock, {}, std::move(token));
}

Task<> AfterAll(std::vector<Task<>> tasks, std::function<void()> then) {
    co_await WhenAll(std::move(tasks));
    if (then) then();
}

float UIEaseInOut(float t) {
    static const Platform::Math::AnimationCurve curve = Platform::Math::AnimationCurve::EaseInOut(0, 0, 1, 1);
    return curve.Evaluate(t);
}

namespace {
std::function<UIEase()>& EaseSource() {
    static std::function<UIEase()> source;
    return source;
}
} // namespace

void SetUIEaseInOutSource(std::function<UIEase()> source) {
    EaseSource() = std::move(source);
}

UIEase CurrentUIEaseInOut() {
    if (const auto& source = EaseSource())
        if (UIEase ease = source()) return ease;
    return &UIEaseInOut;
}

} // namespace Loomwork::Core::UI
