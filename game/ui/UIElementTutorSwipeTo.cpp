#include "game/ui/UIElementTutorSwipeTo.h"

#include "game/configs/Curves.h"
#include "game/ui/TutorSteps.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace Ketch::UI {

using namespace Platform;

namespace {
// The rest between passes, real s.
constexpr float kRest = 0.5f;

/// 0..1 through a step of `duration` that starts at `from` (a step of 0 s is done at once).
float Through(float t, float from, float duration) {
    if (t < from) return 0.0f;
    return duration > 0.0f ? std::min((t - from) / duration, 1.0f) : 1.0f;
}
} // namespace

void UIElementTutorSwipeTo::OnCreate() {
    DefaultToOwnFinger(*this, _fingerRT, &_fingerImage1);
    if (_fingerRT) _fingerStartPos = _fingerRT->AnchoredPosition;
    if (_swipeDirections.empty()) LogWarning("no swipe directions: the finger swipes straight up");
    _plainEaseInOut = EaseInOutCurve();
    _plainFastIn = FastInCurve();
}

void UIElementTutorSwipeTo::OnActivate() {
    SetFingerAlpha(_fingerImage1, _fingerImage2, 0.0f);
    _currentDirectionIndex = 0;
    StartPass(GameTime().UnscaledTotalTime());
}

Vec2 UIElementTutorSwipeTo::GetNextMovementOffset() {
    if (_swipeDirections.empty()) return Vec2(0.0f, _swipeDistance);
    if (_currentDirectionIndex >= int(_swipeDirections.size())) _currentDirectionIndex = 0;
    const Vec2 d = _swipeDirections[size_t(_currentDirectionIndex++)];
    const float length = glm::length(d);
    return length > 0.0f ? d / length * _swipeDistance : Vec2(0.0f);
}

void UIElementTutorSwipeTo::StartPass(double now) {
    _passStart = now;
    _startScale = _fingerRT ? _fingerRT->GetTransform().LocalScale().x : 1.0f;
    _offset = GetNextMovementOffset();
    ShowPassAt(0.0f);
}

void UIElementTutorSwipeTo::OnTick() {
    const double now = GameTime().UnscaledTotalTime();
    if (ShowPassAt(float(now - _passStart))) StartPass(now);
}

bool UIElementTutorSwipeTo::ShowPassAt(float t) {
    const Math::AnimationCurve* ease = Configs::Curves::EaseInOut();
    const Math::AnimationCurve* fastIn = Configs::Curves::FastIn();
    if (!ease) ease = &_plainEaseInOut;
    if (!fastIn) fastIn = &_plainFastIn;
    auto shaped = [](const Math::AnimationCurve* curve, float k) {
        return std::clamp(curve->Evaluate(k), 0.0f, 1.0f);
    };
    // Appear and fade in, press, then slide and, a little later, let go while fading out.
    const float pressAt = _fingerFadeDuration;
    const float swipeAt = pressAt + _fingerScaleDownDuration;
    const float releaseAt = swipeAt + _disappearDelay;
    const float swipeEnd = std::max(swipeAt + _swipeDuration, releaseAt + _disappearDuration);
    const float fadeIn = Through(t, 0.0f, _fingerFadeDuration);
    const float press = Through(t, pressAt, _fingerScaleDownDuration);
    const float slide = Through(t, swipeAt, _swipeDuration);
    const float release = Through(t, releaseAt, _disappearDuration);

    float alpha = t < releaseAt ? glm::mix(0.0f, 1.0f, shaped(ease, fadeIn))
                                : glm::mix(1.0f, 0.0f, shaped(ease, release));
    if (t >= swipeEnd) alpha = 0.0f;
    SetFingerAlpha(_fingerImage1, _fingerImage2, alpha);
    if (Platform::UI::RectTransform* rt = _fingerRT.Get()) {
        const float scale = t < releaseAt ? glm::mix(_startScale, _fingerPushedScale, shaped(ease, press))
                                          : glm::mix(_fingerPushedScale, 1.0f, shaped(ease, release));
        rt->GetTransform().SetLocalScale(Vec3(scale));
        rt->AnchoredPosition = _fingerStartPos + _offset * shaped(fastIn, slide);
    }
    return t >= swipeEnd + kRest;
}

void UIElementTutorSwipeTo::Describe(Assets::Fields<UIElementTutorSwipeTo>& f) {
    f.Field("_fingerRT", &UIElementTutorSwipeTo::_fingerRT)
        .Field("_fingerImage1", &UIElementTutorSwipeTo::_fingerImage1)
        .Field("_fingerImage2", &UIElementTutorSwipeTo::_fingerImage2)
        .Field("_fingerPushedScale", &UIElementTutorSwipeTo::_fingerPushedScale)
        .Field("_fingerFadeDuration", &UIElementTutorSwipeTo::_fingerFadeDuration)
        .Field("_fingerScaleDownDuration", &UIElementTutorSwipeTo::_fingerScaleDownDuration)
        .Field("_swipeDistance", &UIElementTutorSwipeTo::_swipeDistance)
        .Field("_swipeDuration", &UIElementTutorSwipeTo::_swipeDuration)
        .Field("_disappearDelay", &UIElementTutorSwipeTo::_disappearDelay)
        .Field("_disappearDuration", &UIElementTutorSwipeTo::_disappearDuration)
        .Field("_swipeDirections", &UIElementTutorSwipeTo::_swipeDirections);
}

} // namespace Ketch::UI
