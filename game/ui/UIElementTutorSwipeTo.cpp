#include "game/ui/UIElementTutorSwipeTo.h"

#include "game/ui/TutorSteps.h"

namespace Ketch::UI {

using namespace Platform;
using Tasks::Routine;

void UIElementTutorSwipeTo::OnCreate() {
    DefaultToOwnFinger(*this, _fingerRT, &_fingerImage1);
    if (_fingerRT) _fingerStartPos = _fingerRT->AnchoredPosition;
    if (_swipeDirections.empty()) LogWarning("no swipe directions: the finger swipes straight up");
}

void UIElementTutorSwipeTo::BeforeLoop() {
    SetFingerAlpha(_fingerImage1, _fingerImage2, 0.0f);
    _currentDirectionIndex = 0;
}

Vec2 UIElementTutorSwipeTo::GetNextMovementOffset() {
    if (_swipeDirections.empty()) return Vec2(0.0f, _swipeDistance);
    if (_currentDirectionIndex >= int(_swipeDirections.size())) _currentDirectionIndex = 0;
    const Vec2 d = _swipeDirections[size_t(_currentDirectionIndex++)];
    const float length = glm::length(d);
    return length > 0.0f ? d / length * _swipeDistance : Vec2(0.0f);
}

Routine UIElementTutorSwipeTo::FingerFade(float targetAlpha, float duration, float startDelay) {
    if (startDelay >= 0.0f) co_await RealDelay(startDelay);
    co_await FadeFinger(_fingerImage1, _fingerImage2, targetAlpha, duration);
}

Routine UIElementTutorSwipeTo::FingerScale(float targetScale, float duration, float startDelay) {
    if (startDelay >= 0.0f) co_await RealDelay(startDelay);
    co_await ScaleFinger(_fingerRT, targetScale, duration);
}

Routine UIElementTutorSwipeTo::LoopOnce() {
    co_await MoveFingerTo(_fingerRT, _fingerStartPos, 0.0f, EaseInOutCurve());
    co_await FingerFade(1.0f, _fingerFadeDuration, 0.0f);
    co_await FingerScale(_fingerPushedScale, _fingerScaleDownDuration, 0.0f);
    std::vector<Routine> swipe;
    swipe.push_back(MoveFingerBy(_fingerRT, GetNextMovementOffset(), _swipeDuration, FastInCurve()));
    swipe.push_back(FingerScale(1.0f, _disappearDuration, _disappearDelay));
    swipe.push_back(FingerFade(0.0f, _disappearDuration, _disappearDelay));
    co_await Parallel(*this, std::move(swipe));
    SetFingerAlpha(_fingerImage1, _fingerImage2, 0.0f);
    co_await RealDelay(0.5f);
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
