#include "framework/ui/UITweens.h"

#include "platform/core/Engine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tasks/Combinators.h"
#include "platform/tasks/TimedSteps.h"

namespace Loomwork::Core::UI {

using namespace Platform::Tasks;

Task<> Lerp01(float duration, TimeScaleType clock, std::function<void(float)> update,
              CancellationToken token) {
    token.ThrowIfCancellationRequested();
    TimedSteps steps(duration, ToStepClock(clock));
    do {
        const float t = steps.Advance();
        if (update) update(t);
        co_await steps.Wait(token);
    } while (!steps.Done());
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
